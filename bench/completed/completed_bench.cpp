// Downloads a DVD image (a sparse file on the server, 4.7 GB unless told otherwise) through the
// Download page on loopback and the same file with the curl command line, for a number of rounds (each
// side first in every other round, the server's copy read once before each download), and prints the throughput of both (median and range), the process's peak memory before
// and after the large downloads, how many bytes the program wrote per byte of the image (1.00: the
// partial file is renamed into place, not copied), and how many download reports the service received.
// The service's data folder goes to /dev/shm where there is one, or to --service-folder; the service
// runs on a core of its own unless --shared-cores.
//
//   QT_QPA_PLATFORM=offscreen vl_completed_bench [--bytes N] [--rounds N] [--service-folder DIR] [--shared-cores]
//   (defaults: 4700000000, 5, /dev/shm)

#include "server_core.h"
#include "server_disk.h"
#include "side_by_side.h"
#include "support/completed_project.h"
#include "support/refservice_fixture.h"

#include "base/app_context.h"
#include "completed/download_page.h"
#include "completed/local_file_list.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/unattended_dialogs.h"
#include "gui/picture_store.h"
#include "service/http_client.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace vl;

namespace {

const QString kFtpDir = QStringLiteral("Bench_Tribute_2024_5_1");
const QString kDvd = QStringLiteral("Tribute_DVD.iso");

long peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* what, double megabytes, const std::vector<double>& seconds)
{
    std::vector<double> rates;
    for (double s : seconds) rates.push_back(megabytes / s);
    std::printf("%-16s median %8.1f MiB/s   range %8.1f – %8.1f MiB/s   (%zu runs)\n", what, median(rates),
                *std::min_element(rates.begin(), rates.end()), *std::max_element(rates.begin(), rates.end()), rates.size());
}

// Bytes this process has handed to write() so far (files and sockets alike).
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

void chooseServerFile(DownloadPage& page, const QString& name)
{
    const QList<QListWidgetItem*> found = page.form().ListBox_Download->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) qFatal("%s is not listed", qPrintable(name));
    page.form().ListBox_Download->setCurrentItem(found.first());
}

double timedPageDownload(DownloadPage& page, const QString& localFile, qint64* written = nullptr)
{
    QFile::remove(localFile);  // a fresh download each round, not a resume
    const qint64 writtenBefore = bytesWritten();
    QElapsedTimer timer;
    timer.start();
    page.DownloadClick();
    const double seconds = timer.elapsed() / 1000.0;
    if (written) *written = bytesWritten() - writtenBefore;
    QFile::remove(localFile);
    return seconds;
}

double timedCurlDownload(const QString& netrc, const QString& url, const QString& localFile)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("--netrc-file"), netrc,
                                           QStringLiteral("-o"), localFile, url});
    process.waitForFinished(-1);
    const double seconds = timer.elapsed() / 1000.0;
    if (process.exitCode() != 0) qFatal("curl failed");
    QFile::remove(localFile);
    return seconds;
}

// Reads the server's copy of the image once, untimed. The image is sparse: whoever reads a part of
// it first makes the server's kernel fill that part of the page cache with zeroes, which costs the
// server more than sending it. Without this the side that went first in a round paid for both.
void warmServerFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    while (file.read(block.data(), block.size()) > 0) {
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qint64 bytes = 4'700'000'000;
    int rounds = 5;
    const QStringList args = app.arguments();
    // The service stands in for a remote machine (its database's commits would otherwise wait seconds
    // for the kernel to write back the image just downloaded).
    const QString serviceFolder = bench::serverFolder(args);
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--bytes")) bytes = args[i + 1].toLongLong();
        if (args[i] == QLatin1String("--rounds")) rounds = std::max(1, args[i + 1].toInt());
    }

    const bench::ServerCore cores(args);
    cores.serversFromHere();
    test::RefServiceFixture service(serviceFolder);
    cores.clientsFromHere();
    const test::RefAccount account = test::sampleAccount(QStringLiteral("bench"));
    QTemporaryDir temp;
    const QString root = temp.path() + QLatin1Char('/');
    AppContext ctx;
    ctx.executableDir = ctx.settings.AppDir = root + QStringLiteral("app/");
    QDir().mkpath(ctx.settings.AppDir);
    QStringList shownTexts;  // the run prints the unexpected ones at the end
    auto dialogs = std::make_unique<UnattendedDialogs>(
        [&shownTexts](const QString&, const QString& text) { shownTexts << text; });
    ctx.dialogs = std::move(dialogs);
    ctx.settings.ServiceBaseUrl = service.baseUrl();
    ctx.settings.DefaultFolder = root + QStringLiteral("Tributes/");
    ctx.session.UserName = account.user;
    ctx.session.UserPassword = account.password;
    ctx.session.UserId = static_cast<int>(service.addAccount(account));
    ctx.session.AccountFtpAddress = service.ftpAddress();
    ctx.session.AccountFtpUser = account.ftpUser;
    ctx.session.AccountFtpPassword = account.ftpPassword;
    ctx.session.AccountFtpDir = account.ftpDir;
    ctx.httpClient = std::make_shared<HttpClient>();

    test::registerCompletedProject(ctx, service, account.user, QStringLiteral("Bench Tribute"), kFtpDir);
    const QString relative = account.ftpDir + QLatin1Char('/') + kFtpDir + QStringLiteral("/Completed_Tribute/") + kDvd;
    // The image grows to its full size without taking the disk: a sparse file.
    if (!QFile::resize(service.ftpRoot(account.ftpUser) + relative, bytes)) qFatal("cannot size the DVD image");
    const QString localFolder = ctx.settings.DefaultFolder + kFtpDir + QStringLiteral("/Completed_Tribute/");
    QDir().mkpath(localFolder);
    QFile netrc(root + QStringLiteral("netrc"));
    netrc.open(QIODevice::WriteOnly);
    netrc.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    netrc.write(("machine 127.0.0.1 login " + account.ftpUser + " password " + account.ftpPassword + "\n").toUtf8());
    netrc.close();
    const QString url = QStringLiteral("ftp://%1/%2").arg(service.ftpAddress(), relative);

    PictureStore pictures(ctx.settings.AppDir);
    ProgramServices services(ctx);
    TfMain window(ctx, pictures, services.scanner());
    DownloadPage& page = installDownloadPage(ctx, window, pictures);
    window.runRoutine(routine_names::kStartBurn);
    page.ConnectClick();
    QTreeWidget* tree = page.form().tv_Download;
    if (tree->topLevelItemCount() != 1) qFatal("the project list did not load");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));

    // The small artwork first: the peak memory after it is the baseline the image must not raise.
    chooseServerFile(page, QStringLiteral("Case_Cover.jpg"));
    timedPageDownload(page, localFolder + QStringLiteral("Case_Cover.jpg"));
    const long baselineRss = peakRssMiB();

    chooseServerFile(page, kDvd);
    std::vector<double> pageSeconds, curlSeconds;
    qint64 mostWritten = 0;
    const QString serverImage = service.ftpRoot(account.ftpUser) + relative;
    const auto pageSide = [&](int) {
        qint64 written = 0;
        warmServerFile(serverImage);
        pageSeconds.push_back(timedPageDownload(page, localFolder + kDvd, &written));
        mostWritten = std::max(mostWritten, written);
    };
    const auto curlSide = [&](int) {
        warmServerFile(serverImage);
        curlSeconds.push_back(timedCurlDownload(netrc.fileName(), url, root + QStringLiteral("curl.iso")));
    };
    bench::sideBySide(rounds, pageSide, curlSide);
    const long largeRss = peakRssMiB();

    const double megabytes = bytes / (1024.0 * 1024.0);
    std::printf("loopback, reference service FTP space in %s, %lld-byte DVD image (%.0f MiB), %d rounds alternating; %s\n",
                qPrintable(service.dataDir()), bytes, megabytes, rounds, qPrintable(cores.description()));
    report("Download page", megabytes, pageSeconds);
    report("curl", megabytes, curlSeconds);
    std::printf("ratio of medians (page / curl): %.2f\n", median(curlSeconds) / median(pageSeconds));
    std::printf("peak memory: %ld MiB after the artwork, %ld MiB after the images\n", baselineRss, largeRss);
    std::printf("bytes written per image byte by the page's download: %.3f at most (1.000: renamed, not copied)\n",
                double(mostWritten) / double(bytes));
    std::printf("download reports received: %d for %d downloads through the page\n",
                service.requestCount(QStringLiteral("save_project_download.php")), rounds + 1);
    int unexpected = 0;
    for (const QString& text : shownTexts)
        if (!text.startsWith(QStringLiteral("Job done!"))) std::printf("message: %s\n", qPrintable(text)), ++unexpected;
    return unexpected == 0 ? 0 : 1;
}
