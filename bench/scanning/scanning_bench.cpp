// Times a feeder batch of ten pages (200 × 200 mm, 300 dpi, colour, the test scanner's "Color pattern"),
// side by side:
//   a) the scan page's scan: page acquired → JPEG quality 100 4:4:4 on the writers → tile → selection
//      and preview, until the last page's file is written and shown,
//   b) the least work that gives the same files: the scanner tool's batch to PNM, then the JPEG
//      encoder at quality 100 without chroma subsampling on each page.
// The scan page's side runs in a process of its own (so its peak memory is its own); the sides
// alternate, several times; the medians and ranges are reported. Each page's file is then compared byte
// for byte with the same page (the tool's PNM) encoded by SaveBitmapAsJpeg in one piece, and with the
// encoder tool's file.
//
//   vl_scanning_bench [--runs N]

#include "scanning/scan_operation.h"
#include "scanning/twain_component.h"

#include "artwork_writer.h"
#include "base/app_context.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "gui/unattended_dialogs.h"
#include "imaging/jpeg_file.h"
#include "imaging/scan_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace vl;

constexpr int kPages = 10;
constexpr int kDpi = 300;

// The test scanner as the benchmark wants it: one device, colour pattern pages of the whole area.
void writeScannerConfig(const QString& folder)
{
    QDir().mkpath(folder);
    QFile dll(folder + "/dll.conf");
    dll.open(QIODevice::WriteOnly);
    dll.write("test\n");
    QFile conf(folder + "/test.conf");
    conf.open(QIODevice::WriteOnly);
    conf.write("number_of_devices 1\nmode Color\ndepth 8\nresolution 300.0\ntest-picture \"Color pattern\"\n"
               "tl_x 0.0\ntl_y 0.0\nbr_x 200.0\nbr_y 200.0\n");
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Side a), in this process: prints "seconds peak-MB files".
int runScanOperation(const QString& work)
{
    AppContext ctx;
    ctx.executableDir = work + "/app/";
    ctx.settings.AppDir = ctx.executableDir;
    ctx.dialogs = std::make_unique<UnattendedDialogs>([](const QString& kind, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(kind), qPrintable(text));
    });
    QDir().mkpath(ctx.executableDir + "Temp/Thumbs");
    artwork::writeArtwork(ctx.executableDir);
    const QString project = work + "/Tributes/Bench/";
    QDir().mkpath(project + "Scanned_Photos");
    ctx.settings.ScanSourceName = QStringLiteral("frontend-tester");
    ctx.settings.UseScanDpi = true;
    ctx.settings.ScanDpi = kDpi;

    PictureStore pictures(ctx.executableDir);
    ProgramServices services(ctx);
    TfMain main(ctx, pictures, services.scanner());
    ScanPage page(ctx, main, [&] { return project; });
    installScanOperation(ctx, main, page, services.scanner());
    main.show();
    main.showPage(page_names::kScan);
    page.prepareForProject(false);

    twain::TwainComponent& twain = services.scanner();
    if (!twain.LoadLibrary() || !twain.LoadSourceManager() || !twain.OpenSource(0)) return 1;
    twain.SetOneValue(0, twain::cap::FeederEnabled, twain::TwValue::ofInteger(twain::ItemType::Bool, 1));

    auto* operation = main.findChild<ScanOperation*>(QStringLiteral("ScanOperation"));
    QEventLoop loop;
    bool acquired = false;
    const auto quitWhenDone = [&] {
        if (acquired && operation->pagesBeingWritten() == 0) loop.quit();
    };
    QObject::connect(&twain, &twain::TwainComponent::acquireFinished, &loop, [&] { acquired = true; quitWhenDone(); });
    QObject::connect(&twain, &twain::TwainComponent::acquireCancelled, &loop, &QEventLoop::quit);
    QObject::connect(operation, &ScanOperation::pagesWritten, &loop, quitWhenDone);
    QElapsedTimer timer;
    timer.start();
    main.runRoutine(routine_names::kScanStart);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%.3f %.1f %lld\n", seconds, peakMb(), qlonglong(QDir(project + "Scanned_Photos").entryList(QDir::Files).size()));
    return 0;
}

struct Sample {
    double seconds = 0;
    double peakMb = 0;
    int files = 0;
};

// The scanner tool now and then hangs after a page (a wait inside the test backend that never ends):
// it is stopped, said so, and the run shows fewer files.
constexpr int kToolTimeoutMs = 60000;

void runQuietly(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (tool.waitForFinished(kToolTimeoutMs)) return;
    std::fprintf(stderr, "%s did not finish within %d s: stopped\n", qPrintable(program), kToolTimeoutMs / 1000);
    tool.kill();
    tool.waitForFinished(-1);
}

// Side b): the scanner tool's batch, then the encoder on every page.
Sample runTools(const QString& work)
{
    const QString pages = work + "/pnm";
    QDir(pages).removeRecursively();
    QDir().mkpath(pages);
    QElapsedTimer timer;
    timer.start();
    runQuietly("scanimage", {"-d", "test:0", "--source", "Automatic Document Feeder", "--mode", "Color",
                                    "--resolution", QString::number(kDpi), "--test-picture", "Color pattern", "-l", "0",
                                    "-t", "0", "-x", "200", "-y", "200", "--format=pnm",
                                    "--batch=" + pages + "/page%02d.pnm"});
    Sample s;
    for (const QString& pnm : QDir(pages).entryList({"*.pnm"}, QDir::Files, QDir::Name)) {
        QString jpg = pnm;
        jpg.replace(".pnm", ".jpg");
        runQuietly("cjpeg", {"-quality", "100", "-sample", "1x1", "-outfile", pages + "/" + jpg, pages + "/" + pnm});
        ++s.files;
    }
    s.seconds = timer.nsecsElapsed() / 1e9;
    return s;
}

Sample runOurs(const QString& self, const QString& work)
{
    QDir(work + "/Tributes").removeRecursively();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {"--one-run", work});
    child.waitForFinished(-1);
    Sample s;
    const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    if (fields.size() == 3) s = {fields[0].toDouble(), fields[1].toDouble(), fields[2].trimmed().toInt()};
    return s;
}

// Our files against the pages encoded in one piece by SaveBitmapAsJpeg, and against the encoder tool's.
void compareFiles(const QString& work)
{
    const QString ours = work + "/Tributes/Bench/Scanned_Photos/";
    const QString tools = work + "/pnm/";
    int sameAsOneCall = 0, sameAsTool = 0, pages = 0;
    for (const QString& pnm : QDir(tools).entryList({"page*.pnm"}, QDir::Files, QDir::Name)) {
        ++pages;
        const QString scan = ours + QStringLiteral("scan%1.jpg").arg(pages, 4, 10, QLatin1Char('0'));
        QFile file(scan);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        if (bytes == encodeBitmapAsJpeg(QImage(tools + pnm))) ++sameAsOneCall;
        QFile tool(tools + QString(pnm).replace(".pnm", ".jpg"));
        if (tool.open(QIODevice::ReadOnly) && tool.readAll() == bytes) ++sameAsTool;
    }
    std::printf("Files: %d of %d pages byte for byte as SaveBitmapAsJpeg writes them, %d of %d as the encoder tool's\n",
                sameAsOneCall, pages, sameAsTool, pages);
}

struct Summary {
    double median, low, high;
};

Summary summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--one-run") {
        qputenv("SANE_CONFIG_DIR", (args[2] + "/sane").toUtf8());
        return runScanOperation(args[2]);
    }
    int runs = 3;
    if (args.size() == 3 && args[1] == "--runs") runs = std::max(1, args[2].toInt());

    QTemporaryDir work;
    writeScannerConfig(work.path() + "/sane");
    qputenv("SANE_CONFIG_DIR", (work.path() + "/sane").toUtf8());

    std::vector<double> ours, tools, oursPeak;
    int oursFiles = 0, toolFiles = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample a = runOurs(app.applicationFilePath(), work.path());
        const Sample b = runTools(work.path());
        ours.push_back(a.seconds);
        oursPeak.push_back(a.peakMb);
        tools.push_back(b.seconds);
        oursFiles = a.files;
        toolFiles = b.files;
        std::printf("run %d: scan operation %.3f s (%.0f MB peak, %d files)   tools %.3f s (%d files)\n", i + 1,
                    a.seconds, a.peakMb, a.files, b.seconds, b.files);
    }
    compareFiles(work.path());
    const Summary a = summary(ours), b = summary(tools), peak = summary(oursPeak);
    std::printf("\n%-40s %8s %16s\n", "side", "median s", "range s");
    std::printf("%-40s %8.3f %7.3f – %6.3f\n", "a) scan operation (10 pages)", a.median, a.low, a.high);
    std::printf("%-40s %8.3f %7.3f – %6.3f\n", "b) scanimage --batch + cjpeg each", b.median, b.low, b.high);
    std::printf("\nGoals: a / b <= 1.15 (%.2f, %s); peak < 250 MB (%.0f MB, %s); same number of files (%d / %d, %s)\n",
                a.median / b.median, a.median / b.median <= 1.15 ? "met" : "MISSED", peak.high,
                peak.high < 250 ? "met" : "MISSED", oursFiles, toolFiles, oursFiles == toolFiles ? "met" : "MISSED");
    return 0;
}
