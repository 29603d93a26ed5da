// Submits a large project (photographs and scans) against the reference service on loopback: the
// whole Finish (agreement record, mail, upload through the transfer window, three registrations) and
// its upload alone, side by side with the curl command line uploading the same tree over one
// connection. Runs both sides several times, each first in every other round, and prints medians with
// their range.
//
//   QT_QPA_PLATFORM=offscreen vl_submission_bench [--photos N] [--photo-mib N] [--scans N] [--rounds N]
//                                                 [--protocol-log FILE] [--service-folder DIR] [--side-by-side-only]
//                                                 [--shared-cores]
//   (defaults: 200 photographs of 3 MiB, 100 scans of 1 MiB, 7 rounds, the service's data in /dev/shm,
//   the service on a core of its own)

#include "server_core.h"
#include "server_disk.h"
#include "side_by_side.h"
#include "side_by_side_only.h"
#include "support/refservice_fixture.h"

#include "base/app_context.h"
#include "base/protocol_log.h"
#include "gui/unattended_dialogs.h"
#include "projects/project_folder.h"
#include "projects/project_state.h"
#include "projects/project_submission.h"
#include "service/http_client.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_client.h"
#include "transfer/ftp_jobs.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds a project tree with predictable contents in a temporary folder, starts the service, then
// fills an application context and session by hand so that Finish can run with nobody at the
// screen. Each round uploads that one tree twice, by way of submitOnce and curlUpload, into
// separate folders of the same FTP account, and deletes the uploaded copy once its time is taken.
// The context, the project state and the list of shown messages are shared by all rounds, and that
// list later proves how the rounds ended. A side that fails ends the program through qFatal, so no
// medians are printed from a broken run.
constexpr qint64 kMiB = 1024 * 1024;
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-pass");
const QString kFtpUser = QStringLiteral("bench-ftp");
const QString kFtpPassword = QStringLiteral("bench-ftp-pass");
const QString kFtpDir = QStringLiteral("bench-dir");

// Fills the file with 32-bit words made from a running counter, so the same seed and size give the
// same bytes in every run. The multiplier is odd, so words repeat only after the counter has
// wrapped. The counter runs on from block to block, and std::min cuts the last one: 3 MiB + 1 byte
// takes four passes, the fourth writing a single byte. A size of 0 leaves an empty file.
void writeFile(const QString& path, qint64 size, quint32 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray block(kMiB, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += block.size()) {
        for (qsizetype i = 0; i < block.size(); i += 4) *reinterpret_cast<quint32*>(block.data() + i) = seed++ * 2654435761u;
        file.write(block.constData(), std::min<qint64>(block.size(), size - done));
    }
}

// Counts and sizes that main may override from the command line; main keeps rounds at 1 or more
// because spreadOf needs at least one value.
struct Sizes {
    int photos = 200;
    qint64 photoMiB = 3;
    int scans = 100;
    int rounds = 7;
};

// The project folder: photographs in Attached_Photos, scans in Scanned_Photos, the requests file and
// an obituary. Returns its size in bytes.
qint64 makeProject(const QString& folder, const Sizes& sizes)
{
    // The folders have to exist first: writeFile creates files but no directories, and ends the
    // program if it cannot open one.
    for (const QString& member : {vl::attachedPhotosFolder(folder), vl::scannedPhotosFolder(folder),
                                  vl::completedTributeFolder(folder)})
        QDir().mkpath(member);
    qint64 total = 0;
    const auto add = [&](const QString& path, qint64 size, quint32 seed) {
        writeFile(path, size, seed);
        total += size;
    };
    add(folder + QStringLiteral("requests.txt"), 42, 1);
    add(folder + QStringLiteral("obituary.doc"), 19456, 2);
    // Adding i makes every photograph a different length, and none of the default ones a whole
    // number of blocks: photo001.jpg has 3,145,729 bytes. The seed moves with i too, so the
    // contents differ as well as the sizes.
    for (int i = 1; i <= sizes.photos; ++i)
        add(vl::attachedPhotosFolder(folder) + QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')),
            sizes.photoMiB * kMiB + i, 100 + i);
    for (int i = 1; i <= sizes.scans; ++i)
        add(vl::scannedPhotosFolder(folder) + QStringLiteral("scan%1.jpg").arg(i, 4, 10, QLatin1Char('0')), kMiB + 7 * i,
            1000 + i);
    return total;
}

// Both in seconds. The upload runs inside the Finish, so its time is part of `finish` and is not
// to be added to it.
struct FinishTimes {
    double finish = 0;
    double upload = 0;
};

// `shown` holds what the dialogs were told so far.
FinishTimes submitOnce(vl::AppContext& ctx, vl::ProjectState& state, const QStringList& shown,
                       const vl::DataTurnRules& turns)
{
    state.CurrentProjectId = 0;  // every round registers its project, as a first Finish does
    vl::ProjectSubmission submission(ctx, state);
    FinishTimes times;
    vl::SubmissionWindow window;
    window.askAgreement = [] { return true; };
    window.addProgressLine = [](const QString&) {};
    window.restoreWindow = [] {};
    window.showStartPage = [] {};
    // Finish calls this for its upload step, which lets the upload be timed from inside the whole.
    // It writes to the local `times`, which outlives the call, and hands the job's result back so
    // that Finish itself decides what a failed upload means.
    window.uploadFolder = [&](const QString& local, const QString& remote, const QString& host, const QString& user,
                              const QString& password) {
        vl::TransferEnvironment env = vl::transferEnvironment(ctx);
        // The rules chosen on the command line replace those of the environment just built, for
        // this upload only.
        env.dataTurn = turns;
        QElapsedTimer timer;
        timer.start();
        const bool ok = vl::FTPJob_UploadFolder(env, local, remote, host, user, password);
        times.upload = timer.elapsed() / 1000.0;
        return ok;
    };
    // Started after the submission and its callbacks are set up, so only Finish itself is
    // measured.
    QElapsedTimer timer;
    timer.start();
    if (submission.Finish(window, QStringLiteral("Play her hymn"), QStringLiteral("family@bench.test")) !=
        vl::FinishOutcome::Done)
        qFatal("the Finish did not end with Job done: %s", qPrintable(shown.join(" | ")));
    times.finish = timer.elapsed() / 1000.0;
    return times;
}

// The same tree with the curl command line: one run, one connection, credentials from a netrc file.
double curlUpload(const QString& root, const QString& folder, const QString& urlBase)
{
    // With --disable-epsv curl opens its data connections with PASV instead of trying EPSV first,
    // and --ftp-create-dirs makes the remote folders, which are absent at the start of each round.
    // The netrc file must already be in `root`; main writes it.
    QStringList args{QStringLiteral("-sS"), QStringLiteral("--disable-epsv"), QStringLiteral("--ftp-create-dirs"),
                     QStringLiteral("--netrc-file"), root + QStringLiteral("netrc")};
    const QDir base(folder);
    // Only files are listed, so a folder without files is not created on the server. Each -T is
    // paired with the URL after it: obituary.doc goes to urlBase + "obituary.doc", and files in
    // subfolders keep their relative path.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        args << QStringLiteral("-T") << path << urlBase + base.relativeFilePath(path);
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs from before the launch until curl exits, so process start and login count towards
    // curl's time.
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("curl"), args);
    process.waitForFinished(-1);
    if (process.exitCode() != 0) qFatal("curl failed");
    return timer.elapsed() / 1000.0;
}

struct Spread {
    double median;
    double low;
    double high;
};

// Takes a copy because it sorts. The list must not be empty. Seven values give the one at index 3;
// an even count gives the upper of the two middle ones, so four values give index 2.
Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Sizes sizes;
    QString protocolLog;
    const QStringList args = app.arguments();
    // Steps by one, not two, because some options are bare flags without a value. The bound keeps
    // args[i + 1] valid, so a value option standing last is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--photos")) sizes.photos = args[i + 1].toInt();
        if (args[i] == QLatin1String("--photo-mib")) sizes.photoMiB = args[i + 1].toLongLong();
        if (args[i] == QLatin1String("--scans")) sizes.scans = args[i + 1].toInt();
        if (args[i] == QLatin1String("--rounds")) sizes.rounds = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--protocol-log")) protocolLog = args[i + 1];
    }
    const vl::DataTurnRules turns =
        args.contains(QLatin1String("--side-by-side-only")) ? vl::bench::sideBySideOnly() : vl::DataTurnRules{};

    // Declared ahead of the service and the context, so it is destroyed after them and its folder
    // outlasts their use of it.
    QTemporaryDir temp;
    const QString root = temp.path() + QLatin1Char('/');
    qputenv("VELLORA_CONFIG_HOME", (root + QStringLiteral("config")).toUtf8());
    qputenv("VELLORA_RUNTIME_DIR", (root + QStringLiteral("runtime")).toUtf8());
    // The order of the next lines matters: the service is constructed between serversFromHere and
    // clientsFromHere, so that it starts under the servers' placement while the submissions and
    // curl come after the switch to the clients'.
    const vl::bench::ServerCore cores(args);
    cores.serversFromHere();
    vl::test::RefServiceFixture service(vl::bench::serverFolder(args));
    cores.clientsFromHere();
    const qint64 uid = service.addAccount(
        {kUser, kPassword, kFtpUser, kFtpPassword, kFtpDir, {}, {}, {}, {QStringLiteral("staff@maker.test")}});
    // The account's upload folder as seen on the server's disk; the rounds use it to delete what
    // they uploaded.
    const QString ftpFolder = service.ftpRoot(kFtpUser) + kFtpDir + QLatin1Char('/');
    QFile netrc(root + QStringLiteral("netrc"));
    netrc.open(QIODevice::WriteOnly);
    // Permissions are narrowed to the owner before the password is written, so it is never in a
    // file with wider ones.
    netrc.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // curl looks the login up by host name, so this must stay the same host as in curlUrl; the
    // port plays no part in the match.
    netrc.write(("machine 127.0.0.1 login " + kFtpUser + " password " + kFtpPassword + "\n").toUtf8());
    netrc.close();

    // The last part of this path is also the folder name finishSide removes on the server; change
    // both together.
    const QString folder = root + QStringLiteral("Tributes/Anna_Lind_2026_2_20/");
    const double megabytes = makeProject(folder, sizes) / double(kMiB);

    vl::AppContext ctx;
    ctx.executableDir = root + QStringLiteral("app/");
    ctx.settings.AppDir = ctx.executableDir;
    QDir().mkpath(ctx.executableDir);
    QStringList shown;  // the messages; the questions and errors go to stderr too
    ctx.dialogs = std::make_unique<vl::UnattendedDialogs>([&shown](const QString& kind, const QString& text) {
        shown << text;
        if (kind != QLatin1String("info")) std::fprintf(stderr, "%s: %s\n", qPrintable(kind), qPrintable(text));
    });
    ctx.httpClient = std::make_shared<vl::HttpClient>();
    ctx.newFtpConnection = vl::makeFtpClient;
    // Every FTP line the engine sends and receives, when asked for.
    if (!protocolLog.isEmpty()) ctx.protocolLog->open(protocolLog, qint64(1) << 40);
    // The session is filled directly, with no sign-in step, so these values must agree with the
    // account added to the service above.
    ctx.settings.ServiceBaseUrl = service.baseUrl();
    ctx.settings.ServiceSiteName = QStringLiteral("Vellora Online");
    ctx.settings.FuneralHomeEmail = QStringLiteral("office@bench.test");
    ctx.session.UserName = kUser;
    ctx.session.UserPassword = kPassword;
    ctx.session.UserId = static_cast<int>(uid);
    ctx.session.AccountFtpAddress = service.ftpAddress();
    ctx.session.AccountFtpUser = kFtpUser;
    ctx.session.AccountFtpPassword = kFtpPassword;
    ctx.session.AccountFtpDir = kFtpDir;
    ctx.session.NotifyAddresses = {QStringLiteral("staff@maker.test")};

    vl::ProjectState state;
    state.ProjectStarted = QDateTime::currentDateTime();
    state.CurrentTribute.Name = QStringLiteral("Anna Lind");
    state.CurrentTribute.Folder = folder;
    state.CurrentTribute.Submitter = QStringLiteral("Eva Lind");
    state.CurrentTribute.Themes = QStringLiteral("12,7");

    std::printf("project: %d photographs of %lld MiB, %d scans of 1 MiB: %.0f MiB in %d files; %d rounds; %s\n",
                sizes.photos, static_cast<long long>(sizes.photoMiB), sizes.scans, megabytes, sizes.photos + sizes.scans + 3,
                sizes.rounds, qPrintable(cores.description()));
    std::vector<double> finishes, uploads, curls;
    // A subfolder of its own keeps curl's tree apart from the submitted one, so each side can
    // delete its copy without touching the other's.
    const QString curlUrl = QStringLiteral("ftp://127.0.0.1:%1/%2/curl/").arg(service.ftpPort()).arg(kFtpDir);
    // The project's 700 MiB reach the disk before anything is timed: otherwise the first side to run
    // would share the machine with their writing out.
    ::sync();
    // The copy is removed after the times are stored, so deletion is in neither figure, and the
    // next round again uploads to a folder that does not exist yet.
    const auto finishSide = [&](int) {
        const FinishTimes times = submitOnce(ctx, state, shown, turns);
        finishes.push_back(times.finish);
        uploads.push_back(times.upload);
        QDir(ftpFolder + QStringLiteral("Anna_Lind_2026_2_20")).removeRecursively();
    };
    const auto curlSide = [&](int) {
        curls.push_back(curlUpload(root, folder, curlUrl));
        QDir(ftpFolder + QStringLiteral("curl")).removeRecursively();
    };
    vl::bench::sideBySide(sizes.rounds, finishSide, curlSide);
    // The text must match exactly, spaces included, and appear once per round: seven rounds need
    // seven. The curl side adds nothing to the list.
    if (shown.count(QStringLiteral("    Job done!    ")) != sizes.rounds) qFatal("a Finish showed something else");

    const Spread finish = spreadOf(finishes), upload = spreadOf(uploads), curl = spreadOf(curls);
    // The rate is the project size over the median time: 700 MiB in 7 s prints 100 MiB/s. For the
    // whole Finish the time also covers the steps around the upload.
    const auto line = [&](const char* what, const Spread& s) {
        std::printf("%-22s median %7.2f s (%.2f .. %.2f)   %8.1f MiB/s\n", what, s.median, s.low, s.high, megabytes / s.median);
    };
    line("Finish, whole", finish);
    line("Finish, upload alone", upload);
    line("curl, same tree", curl);
    // These are ratios of medians, not medians of per-round ratios. A Finish of 7.7 s with an
    // upload of 7.0 s gives 1.100; curl at 8.4 s against that upload gives 1.200, where above 1
    // means curl was slower. A missed goal does not change the exit code.
    std::printf("Finish / its upload   %.3f   (goal: at most 1.10)\n", finish.median / upload.median);
    std::printf("curl / upload time    %.3f   (goal: at least 1.00)\n", curl.median / upload.median);
    return 0;
}
