// Uploads and downloads a large file and uploads a tree of small files through the transfer engine
// and with the curl command line against the same loopback server. Single runs swing a lot on a
// shared machine, so each comparison runs several times, alternating which side goes first, and the
// report gives medians with the min-max range, and the process's peak memory.
//
//   vl_transfer_bench [--size-mib N] [--files N] [--runs N]   (defaults: 1024 MiB, 1000 files, 5 runs)

#include "transfer/transfer_display.h"
#include "transfer/transfer_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-pass");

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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray block(kMiB, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += block.size()) {
        for (qsizetype i = 0; i < block.size(); i += 4) *reinterpret_cast<quint32*>(block.data() + i) = seed++ * 2654435761u;
        file.write(block.constData(), std::min<qint64>(block.size(), size - done));
    }
}

struct Server {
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
    ~Server()
    {
        process.terminate();
        process.waitForFinished(3000);
    }
};

struct Bench {
    QString root;
    Server server;
    PrintingDialogs dialogs;
    vl::SystemClock clock;
    vl::TransferSettings settings{5, 5, true, 3000};
    vl::TransferEnvironment env{dialogs, clock, settings, {}, {}, {}};

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.port); }
    QString ftpRoot() const { return root + QStringLiteral("ftp"); }

    double engine(vl::TFTPJobKind kind, const QString& source, const QString& destination)
    {
        vl::TransferJob job;
        job.Kind = kind;
        job.Source = source;
        job.Destination = destination;
        job.Host = host();
        job.User = kUser;
        job.Password = kPassword;
        QuietDisplay display;
        vl::TransferEngine engine(env, job, display);
        QElapsedTimer timer;
        timer.start();
        if (!engine.run()) qFatal("engine job failed");
        return timer.elapsed() / 1000.0;
    }

    // The curl command line, credentials from a netrc file (never on the command line).
    double curl(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("--disable-epsv"),
            QStringLiteral("--netrc-file"), root + QStringLiteral("netrc")} + arguments);
        process.waitForFinished(-1);
        if (process.exitCode() != 0) qFatal("curl failed");
        return timer.elapsed() / 1000.0;
    }

    QString url(const QString& path) const { return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(server.port).arg(path); }
};

// Seconds of the runs of one side.
struct Series {
    std::vector<double> seconds;

    double median() const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

// Runs engine and curl `runs` times each, alternating which goes first; `run` gets the run's number.
void alternate(int runs, Series& engine, Series& curl, const std::function<double(int)>& engineRun,
               const std::function<double(int)>& curlRun)
{
    for (int r = 0; r < runs; ++r) {
        if (r % 2 == 0) {
            engine.seconds.push_back(engineRun(r));
            curl.seconds.push_back(curlRun(r));
        } else {
            curl.seconds.push_back(curlRun(r));
            engine.seconds.push_back(engineRun(r));
        }
    }
}

// A rate over the runs: the median, then the range from the slowest to the fastest run.
void printRate(const char* side, double amount, const Series& series, const char* unit)
{
    std::printf("  %-6s %9.1f %s (%7.1f - %7.1f)  median %6.2f s", side, amount / series.median(), unit,
        amount / series.max(), amount / series.min(), series.median());
}

void report(const char* what, double amount, const char* unit, const Series& engine, const Series& curl)
{
    std::printf("%-28s", what);
    printRate("engine", amount, engine, unit);
    printRate("curl", amount, curl, unit);
    std::printf("   engine/curl %.2f\n", curl.median() / engine.median());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 sizeMiB = 1024;
    int fileCount = 1000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--size-mib")) sizeMiB = args[i + 1].toLongLong();
        if (args[i] == QLatin1String("--files")) fileCount = args[i + 1].toInt();
        if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());
    }

    QTemporaryDir temp;
    Bench bench;
    bench.root = temp.path() + QLatin1Char('/');
    QDir().mkpath(bench.ftpRoot());
    QFile accounts(bench.root + QStringLiteral("accounts"));
    accounts.open(QIODevice::WriteOnly);
    accounts.write((kUser + QLatin1Char('\t') + kPassword + QLatin1Char('\t') + bench.ftpRoot() + QLatin1Char('\n')).toUtf8());
    accounts.close();
    QFile netrc(bench.root + QStringLiteral("netrc"));
    netrc.open(QIODevice::WriteOnly);
    netrc.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    netrc.write(("machine 127.0.0.1 login " + kUser + " password " + kPassword + "\n").toUtf8());
    netrc.close();
    bench.server.start(accounts.fileName());

    // A small file first: the peak memory after it is the baseline the large file must not raise.
    const QString small = bench.root + QStringLiteral("small.bin");
    writeFile(small, 64 * kMiB, 7);
    QDir().mkpath(bench.ftpRoot() + QStringLiteral("/warm"));
    bench.engine(vl::TFTPJobKind::UploadFile, small, QStringLiteral("/warm"));
    bench.engine(vl::TFTPJobKind::DownloadFile, QStringLiteral("/warm/small.bin"), bench.root + QStringLiteral("small.back"));
    const long baselineRss = peakRssMiB();

    const QString large = bench.root + QStringLiteral("large.bin");
    writeFile(large, sizeMiB * kMiB, 1);
    QDir().mkpath(bench.ftpRoot() + QStringLiteral("/e"));
    QDir().mkpath(bench.ftpRoot() + QStringLiteral("/c"));

    Series upEngine, upCurl, downEngine, downCurl;
    alternate(runs, upEngine, upCurl,
        [&](int) { return bench.engine(vl::TFTPJobKind::UploadFile, large, QStringLiteral("/e")); },
        [&](int) { return bench.curl({QStringLiteral("-T"), large, bench.url(QStringLiteral("c/large.bin"))}); });
    QFile::remove(bench.ftpRoot() + QStringLiteral("/c/large.bin"));
    alternate(runs, downEngine, downCurl,
        [&](int) {
            const double seconds = bench.engine(vl::TFTPJobKind::DownloadFile, QStringLiteral("/e/large.bin"),
                bench.root + QStringLiteral("engine.back"));
            QFile::remove(bench.root + QStringLiteral("engine.back"));
            return seconds;
        },
        [&](int) {
            const double seconds = bench.curl({QStringLiteral("-o"), bench.root + QStringLiteral("curl.back"),
                bench.url(QStringLiteral("e/large.bin"))});
            QFile::remove(bench.root + QStringLiteral("curl.back"));
            return seconds;
        });
    const long largeRss = peakRssMiB();

    // A tree of small files in ten folders; curl sends each folder's files over one connection. Every
    // run goes into a folder of its own on the server.
    const QString tree = bench.root + QStringLiteral("tree/");
    const int folders = 10;
    qint64 treeBytes = 0;
    for (int f = 0; f < folders; ++f) {
        QDir().mkpath(tree + QStringLiteral("d%1").arg(f));
        for (int i = f; i < fileCount; i += folders) {
            const qint64 size = 2048 + (i * 37) % 8192;
            writeFile(tree + QStringLiteral("d%1/f%2.jpg").arg(f).arg(i), size, i);
            treeBytes += size;
        }
    }
    Series treeEngine, treeCurl;
    alternate(runs, treeEngine, treeCurl,
        [&](int r) { return bench.engine(vl::TFTPJobKind::UploadFolder, tree, QStringLiteral("/tree-engine-%1").arg(r)); },
        [&](int r) {
            QElapsedTimer curlTree;
            curlTree.start();
            for (int f = 0; f < folders; ++f) {
                QStringList names;
                for (int i = f; i < fileCount; i += folders) names << QStringLiteral("f%1.jpg").arg(i);
                QProcess process;
                process.setWorkingDirectory(tree + QStringLiteral("d%1").arg(f));
                process.setProcessChannelMode(QProcess::ForwardedChannels);
                process.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("--disable-epsv"),
                    QStringLiteral("--netrc-file"), bench.root + QStringLiteral("netrc"), QStringLiteral("--ftp-create-dirs"),
                    QStringLiteral("-T"), QStringLiteral("{") + names.join(QLatin1Char(',')) + QStringLiteral("}"),
                    bench.url(QStringLiteral("tree-curl-%1/d%2/").arg(r).arg(f))});
                process.waitForFinished(-1);
                if (process.exitCode() != 0) qFatal("curl failed");
            }
            return curlTree.elapsed() / 1000.0;
        });

    std::printf("loopback, pyftpdlib, %lld MiB file, %d small files (%.1f MiB), %d runs each, alternating\n",
        sizeMiB, fileCount, treeBytes / double(kMiB), runs);
    std::printf("rates: median (slowest - fastest run)\n");
    report("upload large file", double(sizeMiB), "MiB/s", upEngine, upCurl);
    report("download large file", double(sizeMiB), "MiB/s", downEngine, downCurl);
    report("upload tree of small files", double(fileCount), "files/s", treeEngine, treeCurl);
    std::printf("peak memory: %ld MiB after the 64 MiB file, %ld MiB after the %lld MiB file\n", baselineRss, largeRss, sizeMiB);
    return 0;
}
