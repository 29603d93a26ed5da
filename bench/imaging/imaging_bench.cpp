// Times making the thumbnails of a folder of camera photographs, side by side:
//   a) the attachments strip loaded with an empty thumbnail cache (and the bare ThumbnailBatch),
//   b) vipsthumbnail making the same thumbnails in one call,
//   c) a full decode through QImageReader and QImage::scaled to 35 × 35,
//   d) the strip loaded again with every thumbnail cached,
//   e) the strip on screen with an empty cache: the first repaint that shows a tile, the first that
//      shows a full row, and the whole load against a') in the same run.
// The photographs are generated once and kept under /tmp between runs.
//
//   vl_imaging_bench [--photos N] [--size WxH] [--threads N]

#include "imaging/thumb_strip.h"
#include "imaging/thumbnail_batch.h"
#include "imaging/thumbnail_cache.h"
#include "jpeg_test_pictures.h"

#include "base/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace vl;

struct Options {
    int photos = 200;
    QSize size{4000, 3000};
    int threads = 0;
};

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--photos")) o.photos = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--threads")) o.threads = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--size")) {
            const QStringList wh = args[i + 1].split(QLatin1Char('x'));
            if (wh.size() == 2) o.size = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }
    return o;
}

// Camera-like files: quality 90 with 4:2:0 chroma, generated on every core once.
QStringList ensurePhotos(const Options& o)
{
    const QString folder = QStringLiteral("/tmp/vl_imaging_bench/photos_%1x%2/")
                               .arg(o.size.width())
                               .arg(o.size.height());
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < o.photos; ++i) names << QStringLiteral("photo_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));

    std::atomic<int> next{0};
    auto work = [&] {
        for (int i; (i = next++) < o.photos;) {
            const QString path = folder + names[i];
            if (QFile::exists(path)) continue;
            const QByteArray jpeg = test::encodeRgbJpeg(test::photoLike(o.size, quint32(i)), 90,
                                                        test::Chroma::Subsampled420);
            test::writeFile(path + QStringLiteral(".part"), jpeg);
            QFile::rename(path + QStringLiteral(".part"), path);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, QThread::idealThreadCount()); ++t) workers.emplace_back(work);
    for (auto& w : workers) w.join();

    QStringList paths;
    for (const QString& name : names) paths << folder + name;
    return paths;
}

// Peak resident memory of this process since the last reset, in MB.
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Result {
    const char* name;
    double seconds = 0;
    double peakMb = -1;
    int made = 0;
};

template <typename Fn>
Result measure(const char* name, Fn fn)
{
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const int made = fn();
    Result r{name, timer.nsecsElapsed() / 1e9, peakMemoryMb(), made};
    std::printf("  %-44s %8.2f s  (%d thumbnails)\n", name, r.seconds, made);
    std::fflush(stdout);
    return r;
}

int countFiles(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir machine;  // the bench's own config, runtime and program folders
    qputenv("VELLORA_CONFIG_HOME", (machine.path() + QStringLiteral("/config")).toUtf8());
    qputenv("VELLORA_RUNTIME_DIR", (machine.path() + QStringLiteral("/runtime")).toUtf8());
    QApplication app(argc, argv);
    const Options o = parse(app.arguments());

    std::printf("Preparing %d photographs of %dx%d ...\n", o.photos, o.size.width(), o.size.height());
    std::fflush(stdout);
    const QStringList photos = ensurePhotos(o);
    const QString photoFolder = QFileInfo(photos.first()).absolutePath() + QLatin1Char('/');
    // Every side reads the photographs from memory: read once here, so the first run does not pay
    // alone for reading them from disk (after other work has pushed them out of the page cache).
    qint64 bytes = 0;
    for (const QString& p : photos) {
        QFile file(p);
        if (file.open(QIODevice::ReadOnly)) bytes += file.readAll().size();
    }
    std::printf("  average file size %.2f MB\n\n", double(bytes) / photos.size() / 1e6);

    const QString appDir = machine.path() + QStringLiteral("/app/");
    const QString cache = thumbnailCacheFolder(appDir);
    auto emptyCache = [&] {
        QDir(cache).removeRecursively();
        QDir().mkpath(cache);
    };

    AppContext ctx;
    ctx.executableDir = appDir;
    ctx.settings.AppDir = appDir;
    ThumbStrip strip(ctx, StripKind::Attachments, nullptr);
    strip.resize(542, 83);
    strip.folder = [&] { return photoFolder; };

    std::vector<Result> results;
    std::printf("Runs:\n");

    emptyCache();
    results.push_back(measure("a) strip, empty cache", [&] {
        strip.load();
        return countFiles(cache);
    }));
    results.push_back(measure("d) strip, every thumbnail cached", [&] {
        strip.load();
        return strip.tileCount();
    }));

    emptyCache();
    results.push_back(measure("a') ThumbnailBatch alone, empty cache", [&] {
        QVector<ThumbnailBatch::Job> jobs;
        for (const QString& p : photos)
            jobs.push_back({p, cache + thumbnailName(photoFolder, QFileInfo(p).fileName())});
        ThumbnailBatch batch(jobs, o.threads);
        for (int i = 0; i < jobs.size(); ++i) batch.waitFor(i);
        return countFiles(cache);
    }));

    // e) The strip on screen, empty cache: how soon the first tile and the first full row show while it
    // loads (the page repaints after tiles 0, 5, 10 ...), and how long the whole load takes.
    struct Repaint {
        double seconds;
        int tiles;
        bool firstTileVisible;
    };
    std::vector<Repaint> repaints;
    QWidget host;
    host.resize(600, 120);
    ThumbStrip shown(ctx, StripKind::Attachments, &host);
    shown.resize(542, 83);
    shown.folder = [&] { return photoFolder; };
    host.show();
    QElapsedTimer loadTimer;
    shown.repaintPage = [&] {
        shown.repaint();
        const QWidget* first = shown.findChild<QWidget*>(QStringLiteral("Panel_Attach_0"));
        repaints.push_back({loadTimer.nsecsElapsed() / 1e9, shown.tileCount(), first && !first->visibleRegion().isEmpty()});
    };
    emptyCache();
    loadTimer.start();
    const Result onScreen = measure("e) strip on screen, empty cache", [&] {
        shown.load();
        return countFiles(cache);
    });
    int perRow = 0;
    for (int i = 0; i < shown.tileCount(); ++i) {
        const QWidget* tile = shown.findChild<QWidget*>(QStringLiteral("Panel_Attach_%1").arg(i));
        if (tile && tile->y() == 4) ++perRow;
    }
    double firstTile = -1;
    double firstRow = -1;
    for (const Repaint& r : repaints) {
        if (firstTile < 0 && r.firstTileVisible) firstTile = r.seconds;
        if (firstRow < 0 && r.firstTileVisible && r.tiles >= perRow) firstRow = r.seconds;
    }
    const double batchAlone = results.back().seconds;
    results.push_back(onScreen);
    std::printf("  %-44s %8.2f s\n", "   first repaint showing a tile", firstTile);
    std::printf("  %-44s %8.2f s  (%d tiles a row)\n", "   first repaint showing a full row", firstRow, perRow);

    const QString vipsOut = machine.path() + QStringLiteral("/vips/");
    QDir().mkpath(vipsOut);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    Result vipsResult{"b) vipsthumbnail, one call", 0, -1, 0};
    if (vips.isEmpty()) {
        std::printf("  %-44s not installed (libvips-tools)\n", vipsResult.name);
    } else {
        vipsResult = measure(vipsResult.name, [&] {
            QProcess process;
            QStringList args{QStringLiteral("-s"), QStringLiteral("35x35!"), QStringLiteral("-o"),
                             vipsOut + QStringLiteral("%s.jpg[Q=100]")};
            args << photos;
            process.start(vips, args);
            process.waitForFinished(-1);
            if (process.exitCode() != 0) std::printf("%s", process.readAllStandardError().constData());
            return countFiles(vipsOut);
        });
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        vipsResult.peakMb = children.ru_maxrss / 1024.0;
        const QSize vipsSize = QImageReader(vipsOut + QFileInfo(photos.first()).completeBaseName() + ".jpg").size();
        std::printf("  %-44s %dx%d\n", "   vipsthumbnail's thumbnail size", vipsSize.width(), vipsSize.height());
    }
    results.push_back(vipsResult);

    results.push_back(measure("c) QImageReader full decode + scaled(35,35)", [&] {
        int made = 0;
        for (const QString& p : photos) {
            QImageReader reader(p);
            const QImage full = reader.read();
            made += !full.scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .isNull();
        }
        return made;
    }));

    const Result& strip0 = results[0];
    const Result& full = results.back();
    std::printf("\n%-44s %9s %10s %10s %10s\n", "run", "wall s", "c / run", "b / run", "peak MB");
    for (const Result& r : results) {
        const bool ran = r.seconds > 0;
        std::printf("%-44s %9.2f %10.2f %10.2f %10.1f\n", r.name, r.seconds, ran ? full.seconds / r.seconds : 0.0,
                    ran && vipsResult.seconds > 0 ? vipsResult.seconds / r.seconds : 0.0, r.peakMb);
    }
    std::printf("\nGoals for a): c / a >= 5 (%s), b / a >= 1 (%s), peak < 150 MB (%s)\n",
                full.seconds / strip0.seconds >= 5 ? "met" : "MISSED",
                vipsResult.seconds <= 0 ? "n/a" : vipsResult.seconds / strip0.seconds >= 1 ? "met" : "MISSED",
                strip0.peakMb < 150 ? "met" : "MISSED");
    std::printf("Goals for e): first tile on screen <= 0.3 s (%s), whole load <= 1.1 x a') ThumbnailBatch alone "
                "(%.2f s vs %.2f s: %s)\n",
                firstTile >= 0 && firstTile <= 0.3 ? "met" : "MISSED", onScreen.seconds, batchAlone,
                onScreen.seconds <= 1.1 * batchAlone ? "met" : "MISSED");
    std::printf("Peak MB of b) is the largest child process's resident peak; the others are this process's.\n");
    return 0;
}
