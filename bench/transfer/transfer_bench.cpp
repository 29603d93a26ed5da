// Moves a large file up and down, a submission-shaped tree (303 files, 700 MiB) and a tree of small
// files up, through the transfer engine and with the curl command line against the same server.
// Single runs swing a lot on a shared machine, so each comparison runs several times, alternating
// which side goes first, and the report gives medians with the slowest-fastest range, and the
// process's peak memory.
//
//   vl_transfer_bench [--size-mib N] [--files N] [--runs N] [--no-submission-tree]
//                     [--server HOST:PORT --netrc FILE [--label NAME] [--remote-root FOLDER]]
//                     [--protocol-log FILE] [--tree-connections N] [--server-files FOLDER]
//                     [--service-folder DIR] [--shared-cores]
//
// Without --server the tests' own FTP server is started on loopback, its files in /dev/shm (or
// --service-folder) and on a core of its own (unless --shared-cores): a real server is another
// machine, whose disk and CPU are not the ones our side uses. With it, the benchmark works in the account the netrc file names for HOST (login and
// password, as curl reads them) under the server's root: it makes its folders there and leaves its
// files behind, unless --server-files names the account's folder on this machine: then each run's
// tree is deleted there after the run, so that a server on memory holds one run's files at a time.
// The engine names remote folders from the server's root; a server that does not show the account
// its own folder as "/" needs that folder's absolute path as --remote-root (curl's paths are relative
// to the login folder).
// The engine's FTP commands and replies go to the protocol log when one is named, and its failed
// steps to the error output. Folder uploads go over --tree-connections connections (the program's
// own number by default). Defaults: 1024 MiB, 1000 files, 5 runs.

#include "server_core.h"
#include "server_disk.h"
#include "side_by_side.h"
#include "side_by_side_only.h"

#include "base/protocol_log.h"
#include "transfer/ftp_client.h"
#include "transfer/transfer_display.h"
#include "transfer/transfer_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

class QuietDisplay final : public vl::TransferDisplay {
public:
    void setStatus(const QString& text) override { m_status = text; }
    QString status() const override { return m_status; }
    void setFileBar(int, const QString&) override {}
    void setOverallBar(int, const QString&) override {}

private:
    QString m_status;
};

class PrintingDialogs final : public vl::Dialogs {
public:
    void info(const QString& text) override { std::fprintf(stderr, "info: %s\n", qPrintable(text)); }
    void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    bool askYesNo(const QString& text) override { error(text); return false; }
    Answer askYesNoCancel(const QString& text) override { error(text); return Answer::Cancel; }
    bool inputText(const QString&, const QString&, QString&, bool) override { return false; }
    QString chooseFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

long peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void writeFile(const QString& path, qint64 size, quint32 seed)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray block(kMiB, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += block.size()) {
        for (qsizetype i = 0; i < block.size(); i += 4) *reinterpret_cast<quint32*>(block.data() + i) = seed++ * 2654435761u;
        file.write(block.constData(), std::min<qint64>(block.size(), size - done));
    }
}

// The tests' own FTP server, started for the run.
struct LocalServer {
    QProcess process;
    quint16 port = 0;

    void start(const QString& accounts)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VL_SOURCE_DIR "/refservice/ftp_server.py"),
            QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
            QStringLiteral("--accounts"), accounts});
        QByteArray line;
        while (!line.contains('\n') && process.waitForReadyRead(15000)) line += process.readAllStandardOutput();
        if (!line.startsWith("ftp listening ")) qFatal("the FTP server did not start");
        port = static_cast<quint16>(line.mid(14).trimmed().toUInt());
    }
    ~LocalServer()
    {
        process.terminate();
        process.waitForFinished(3000);
    }
};

// "machine HOST login USER password PASS" of a netrc file, as curl reads it.
bool readNetrc(const QString& path, const QString& machine, QString& user, QString& password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QStringList words = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool inMachine = false;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == QLatin1String("machine")) inMachine = words[i + 1] == machine;
        if (!inMachine) continue;
        if (words[i] == QLatin1String("login")) user = words[i + 1];
        if (words[i] == QLatin1String("password")) password = words[i + 1];
    }
    return !user.isEmpty();
}

struct Bench {
    QString root;  // local working folder, with a trailing "/"
    QString host;  // "address:port"
    QString user;
    QString password;
    QString netrc;
    QString remoteRoot;  // the account's folder as the server names it from its root; empty: "/"
    QString serverFiles;  // the account's folder on this machine, when the server runs here; or empty
    qint64 serverPid = 0;  // the server's one process, when it is the tests' server
    PrintingDialogs dialogs;
    vl::SystemClock clock;
    vl::TransferSettings settings{5, 5, true, 3000};
    vl::TransferEnvironment env{dialogs, clock, settings,
        [](const QString& line) { std::fprintf(stderr, "engine: %s\n", qPrintable(line)); }, {}, {},
        std::make_shared<vl::ProtocolLog>(), vl::makeFtpClient};

    // An engine path ("/e", "/e/large.bin") under the account's folder.
    QString remote(const QString& path) const { return remoteRoot + path; }

    void makeRemoteFolder(const QString& folder)
    {
        vl::FtpClient client;
        client.setEndpoint({host, user, password, {}});
        client.setProtocolLog(env.protocolLog);
        if (!client.connectAndLogin().ok) qFatal("cannot log in to %s", qPrintable(host));
        client.makeDir(remote(folder));  // may exist from an earlier run
        client.quit();
    }

    // `local` is the local file or folder, `remotePath` the remote folder or file, from the account's folder.
    double engine(vl::TFTPJobKind kind, const QString& local, const QString& remotePath)
    {
        const bool download = kind == vl::TFTPJobKind::DownloadFile;
        vl::TransferJob job;
        job.Kind = kind;
        job.Source = download ? remote(remotePath) : local;
        job.Destination = download ? local : remote(remotePath);
        job.Host = host;
        job.User = user;
        job.Password = password;
        QuietDisplay display;
        vl::TransferEngine engine(env, job, display);
        QElapsedTimer timer;
        timer.start();
        if (!engine.run()) qFatal("engine job failed");
        return timer.elapsed() / 1000.0;
    }

    // The curl command line, credentials from the netrc file (never on the command line).
    double curl(const QStringList& arguments, const QString& workingDir = QString())
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("--disable-epsv"),
            QStringLiteral("--netrc-file"), netrc} + arguments);
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) qFatal("curl failed");
        return timer.elapsed() / 1000.0;
    }

    // Deletes a remote file (a path from the account's folder) if it is there; not timed.
    void removeRemote(const QString& path)
    {
        curl({QStringLiteral("-Q"), QStringLiteral("*DELE ") + path, QStringLiteral("-o"), QStringLiteral("/dev/null"),
            url(QString())});
    }

    // A whole local tree in one curl run (one connection), into `remoteFolder`, folders made as needed.
    double curlTree(const QString& localTree, const QString& remoteFolder)
    {
        QStringList args{QStringLiteral("--ftp-create-dirs")};
        const QDir base(localTree);
        QDirIterator it(localTree, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = base.relativeFilePath(it.next());
            args << QStringLiteral("-T") << relative << url(remoteFolder + QLatin1Char('/') + relative);
        }
        return curl(args, localTree);
    }

    // Deletes a run's remote tree (a folder from the account's folder) where the server keeps it, after
    // the run that took `seconds`; not timed.
    double removedAfter(const QString& folder, double seconds) const
    {
        if (!serverFiles.isEmpty()) QDir(serverFiles + QLatin1Char('/') + folder).removeRecursively();
        return seconds;
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("ftp://%1/%2").arg(host, path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
    }
};

// CPU seconds a process has used so far; -1 when it cannot be seen.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // After "pid (name) ", the state is the first field; user and system time are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Seconds of the runs of one side.
struct Series {
    std::vector<double> seconds;
    std::vector<double> serverCpu;  // seconds of the server's CPU per run, where it is ours to see

    static double medianOf(std::vector<double> values)
    {
        if (values.empty()) return -1;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    double median() const { return medianOf(seconds); }
    double medianServerCpu() const { return medianOf(serverCpu); }
    double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

// Runs engine and curl `runs` times each, alternating which goes first; `run` gets the run's number.
void alternate(int runs, Series& engine, Series& curl, const std::function<double(int)>& engineRun,
               const std::function<double(int)>& curlRun)
{
    vl::bench::sideBySide(runs, [&](int run) { engine.seconds.push_back(engineRun(run)); },
                          [&](int run) { curl.seconds.push_back(curlRun(run)); });
}

// A rate over the runs: the median, then the range from the slowest to the fastest run.
void printRate(const char* side, double amount, const Series& series, const char* unit)
{
    std::printf("  %-6s %9.1f %s (%7.1f - %7.1f)  median %6.2f s", side, amount / series.median(), unit,
        amount / series.max(), amount / series.min(), series.median());
}

void report(const char* what, double amount, const char* unit, const Series& engine, const Series& curl)
{
    std::printf("%-30s", what);
    printRate("engine", amount, engine, unit);
    printRate("curl", amount, curl, unit);
    std::printf("   engine/curl %.2f\n", curl.median() / engine.median());
    std::fflush(stdout);
}

// A submission's shape: 200 photographs of 3 MiB, 100 scans of 1 MiB, the requests and an obituary.
qint64 makeSubmissionTree(const QString& tree)
{
    qint64 total = 0;
    const auto add = [&](const QString& path, qint64 size, quint32 seed) {
        writeFile(tree + path, size, seed);
        total += size;
    };
    add(QStringLiteral("requests.txt"), 42, 1);
    add(QStringLiteral("obituary.doc"), 19456, 2);
    add(QStringLiteral("Completed_Tribute/readme.txt"), 300, 3);
    for (int i = 1; i <= 200; ++i) add(QStringLiteral("Attached_Photos/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')), 3 * kMiB + i, 100 + i);
    for (int i = 1; i <= 100; ++i) add(QStringLiteral("Scanned_Photos/scan%1.jpg").arg(i, 4, 10, QLatin1Char('0')), kMiB + 7 * i, 1000 + i);
    return total;
}

// Small files in ten folders.
qint64 makeSmallFilesTree(const QString& tree, int fileCount)
{
    qint64 total = 0;
    for (int i = 0; i < fileCount; ++i) {
        const qint64 size = 2048 + (i * 37) % 8192;
        writeFile(tree + QStringLiteral("d%1/f%2.jpg").arg(i % 10).arg(i), size, i);
        total += size;
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 sizeMiB = 1024;
    int fileCount = 1000;
    int runs = 5;
    bool submissionTree = true;
    int treeConnections = vl::kTreeConnections;
    Bench bench;
    QString server;
    QString netrc;
    QString remoteRoot;
    QString protocolLog;
    QString label = QStringLiteral("pyftpdlib (the tests' server)");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == QLatin1String("--size-mib")) sizeMiB = next.toLongLong();
        if (args[i] == QLatin1String("--files")) fileCount = next.toInt();
        if (args[i] == QLatin1String("--runs")) runs = std::max(1, next.toInt());
        if (args[i] == QLatin1String("--server")) server = next;
        if (args[i] == QLatin1String("--netrc")) netrc = next;
        if (args[i] == QLatin1String("--label")) label = next;
        if (args[i] == QLatin1String("--remote-root")) remoteRoot = next;
        if (args[i] == QLatin1String("--protocol-log")) protocolLog = next;
        if (args[i] == QLatin1String("--no-submission-tree")) submissionTree = false;
        if (args[i] == QLatin1String("--tree-connections")) treeConnections = std::max(1, next.toInt());
        if (args[i] == QLatin1String("--server-files")) bench.serverFiles = next;
    }

    QTemporaryDir temp;
    bench.env.treeConnections = treeConnections;
    bench.root = temp.path() + QLatin1Char('/');
    bench.remoteRoot = remoteRoot.endsWith(QLatin1Char('/')) ? remoteRoot.chopped(1) : remoteRoot;
    if (!protocolLog.isEmpty()) bench.env.protocolLog->open(protocolLog, qint64(1) << 40);
    std::optional<QTemporaryDir> serverTemp;  // the tests' server's files, when it runs
    LocalServer local;
    const vl::bench::ServerCore cores(args);
    if (server.isEmpty()) {
        bench.user = QStringLiteral("bench");
        bench.password = QStringLiteral("bench-pass");
        serverTemp.emplace(vl::bench::serverFolder(args) + QStringLiteral("/ftp-XXXXXX"));
        const QString ftpRoot = serverTemp->path();
        bench.serverFiles = ftpRoot;
        QFile accounts(bench.root + QStringLiteral("accounts"));
        accounts.open(QIODevice::WriteOnly);
        accounts.write((bench.user + QLatin1Char('\t') + bench.password + QLatin1Char('\t') + ftpRoot + QLatin1Char('\n')).toUtf8());
        accounts.close();
        bench.netrc = bench.root + QStringLiteral("netrc");
        QFile file(bench.netrc);
        file.open(QIODevice::WriteOnly);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(("machine 127.0.0.1 login " + bench.user + " password " + bench.password + "\n").toUtf8());
        file.close();
        cores.serversFromHere();
        local.start(accounts.fileName());
        cores.clientsFromHere();
        bench.serverPid = local.process.processId();
        bench.host = QStringLiteral("127.0.0.1:%1").arg(local.port);
    } else {
        bench.host = server;
        bench.netrc = netrc;
        if (!readNetrc(netrc, server.section(QLatin1Char(':'), 0, 0), bench.user, bench.password))
            qFatal("no login for %s in the netrc file", qPrintable(server));
    }

    // A small file first: the peak memory after it is the baseline the large file must not raise.
    const QString small = bench.root + QStringLiteral("small.bin");
    writeFile(small, 64 * kMiB, 7);
    bench.makeRemoteFolder(QStringLiteral("/warm"));
    bench.engine(vl::TFTPJobKind::UploadFile, small, QStringLiteral("/warm"));
    bench.engine(vl::TFTPJobKind::DownloadFile, bench.root + QStringLiteral("small.back"), QStringLiteral("/warm/small.bin"));
    const long baselineRss = peakRssMiB();

    const QString large = bench.root + QStringLiteral("large.bin");
    writeFile(large, sizeMiB * kMiB, 1);
    ::sync();  // the file reaches the disk before the runs: the first run would share the machine with its writing out
    bench.makeRemoteFolder(QStringLiteral("/e"));
    bench.makeRemoteFolder(QStringLiteral("/c"));

    std::printf("%s at %s: %lld MiB file, %d runs each, alternating; rates: median (slowest - fastest run)\n",
        qPrintable(label), qPrintable(bench.host), sizeMiB, runs);
    if (server.isEmpty()) std::printf("%s\n", qPrintable(cores.description()));
    Series upEngine, upCurl, downEngine, downCurl;
    // Each run stores a new file, as a submission does: a server that replaces a file on ext4 writes
    // the old one's replacement out when it closes it, and a client that asks the stored size after
    // the transfer (as the engine does) waits for that.
    alternate(runs, upEngine, upCurl,
        [&](int) {
            bench.removeRemote(QStringLiteral("e/large.bin"));
            return bench.engine(vl::TFTPJobKind::UploadFile, large, QStringLiteral("/e"));
        },
        [&](int) {
            bench.removeRemote(QStringLiteral("c/large.bin"));
            return bench.curl({QStringLiteral("-T"), large, bench.url(QStringLiteral("c/large.bin"))});
        });
    report("upload large file", double(sizeMiB), "MiB/s", upEngine, upCurl);
    alternate(runs, downEngine, downCurl,
        [&](int) {
            const double seconds = bench.engine(vl::TFTPJobKind::DownloadFile, bench.root + QStringLiteral("engine.back"),
                QStringLiteral("/e/large.bin"));
            QFile::remove(bench.root + QStringLiteral("engine.back"));
            return seconds;
        },
        [&](int) {
            const double seconds = bench.curl({QStringLiteral("-o"), bench.root + QStringLiteral("curl.back"),
                bench.url(QStringLiteral("e/large.bin"))});
            QFile::remove(bench.root + QStringLiteral("curl.back"));
            return seconds;
        });
    report("download large file", double(sizeMiB), "MiB/s", downEngine, downCurl);
    QFile::remove(large);
    const long largeRss = peakRssMiB();

    // Each run puts its tree into new remote folders, as a submission's upload does (see the large
    // file above), deleted after the run where the server's files are known.
    if (submissionTree) {
        const QString tree = bench.root + QStringLiteral("submission/");
        const qint64 bytes = makeSubmissionTree(tree);
        // The engine also runs as it did before its connections learnt to take turns (side by side
        // throughout), next to its own run and in turns with it going first.
        Series engine, sideBySideOnly, curl;
        const vl::DataTurnRules turns = bench.env.dataTurn;
        const vl::DataTurnRules sideBySide = vl::bench::sideBySideOnly(turns);
        // Notes the server's CPU for `series` around `run`, which returns its seconds.
        const auto withServerCpu = [&](Series& series, const std::function<double()>& run) {
            const double before = cpuSeconds(bench.serverPid);
            const double seconds = run();
            if (before >= 0) series.serverCpu.push_back(cpuSeconds(bench.serverPid) - before);
            return seconds;
        };
        const auto engineTree = [&](Series& series, const QString& folder, const vl::DataTurnRules& rules) {
            bench.env.dataTurn = rules;
            return withServerCpu(series, [&] {
                return bench.removedAfter(folder, bench.engine(vl::TFTPJobKind::UploadFolder, tree, QLatin1Char('/') + folder));
            });
        };
        alternate(runs, engine, curl,
            [&](int run) {
                const QString folder = QStringLiteral("submission-engine%1").arg(run);
                const QString other = QStringLiteral("submission-sides%1").arg(run);
                if (run % 2) sideBySideOnly.seconds.push_back(engineTree(sideBySideOnly, other, sideBySide));
                const double seconds = engineTree(engine, folder, turns);
                if (run % 2 == 0) sideBySideOnly.seconds.push_back(engineTree(sideBySideOnly, other, sideBySide));
                bench.env.dataTurn = turns;
                return seconds;
            },
            [&](int run) {
                const QString folder = QStringLiteral("submission-curl%1").arg(run);
                return withServerCpu(curl, [&] { return bench.removedAfter(folder, bench.curlTree(tree, folder)); });
            });
        report(qPrintable(QStringLiteral("upload tree, 303 files/%1 MiB").arg(bytes / kMiB)), bytes / double(kMiB), "MiB/s",
            engine, curl);
        report("  the same, side by side only", bytes / double(kMiB), "MiB/s", sideBySideOnly, curl);
        // A server that reads every session on one thread moves the tree at the rate its CPU allows.
        if (!curl.serverCpu.empty())
            std::printf("  the server's CPU per run (median): engine %.3f s, side by side only %.3f s, curl %.3f s\n",
                engine.medianServerCpu(), sideBySideOnly.medianServerCpu(), curl.medianServerCpu());
        QDir(tree).removeRecursively();
    }
    const QString tree = bench.root + QStringLiteral("small/");
    const qint64 treeBytes = makeSmallFilesTree(tree, fileCount);
    Series treeEngine, treeCurl;
    alternate(runs, treeEngine, treeCurl,
        [&](int run) { return bench.engine(vl::TFTPJobKind::UploadFolder, tree, QStringLiteral("/small-engine%1").arg(run)); },
        [&](int run) { return bench.curlTree(tree, QStringLiteral("small-curl%1").arg(run)); });
    report(qPrintable(QStringLiteral("upload %1 small files (%2 MiB)").arg(fileCount).arg(treeBytes / double(kMiB), 0, 'f', 1)),
        double(fileCount), "files/s", treeEngine, treeCurl);

    std::printf("peak memory: %ld MiB after the 64 MiB file, %ld MiB after the %lld MiB file\n\n", baselineRss, largeRss, sizeMiB);
    return 0;
}
