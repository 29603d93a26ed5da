// The attachments strip at 20, 200 and 2,000 photographs, on screen: loaded with an empty thumbnail
// cache (every thumbnail made), loaded again with every thumbnail cached, and scrolled from top to
// bottom a view at a time; time, the peak memory of each and what the strip keeps afterwards. Only the
// tiles near the view hold controls and pictures, so past the first screen the memory should stay
// flat. The photographs are hard links to twenty camera-like pictures of 1600 × 1200, so a large
// folder takes no disk, but every file is decoded on its own.

#include "growth_sections.h"
#include "growth_table.h"

#include "jpeg_test_pictures.h"

#include "base/app_context.h"
#include "imaging/thumb_strip.h"
#include "imaging/thumbnail_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QScrollBar>

#include <unistd.h>

namespace vl::bench {

namespace {

constexpr int kDistinctPhotos = 20;
constexpr QSize kPhotoSize{1600, 1200};

// A folder of `count` photographs named photo_0000.jpg …, linked to the distinct pictures in turn.
QString photoFolder(const QString& root, int count)
{
    const QString pictures = root + QStringLiteral("pictures/");
    QDir().mkpath(pictures);
    const QString folder = root + QStringLiteral("photos_%1/").arg(count);
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString picture = pictures + QStringLiteral("picture_%1.jpg").arg(i % kDistinctPhotos);
        if (!QFile::exists(picture))
            test::writeFile(picture, test::encodeRgbJpeg(test::photoLike(kPhotoSize, quint32(i)), 90,
                                                         test::Chroma::Subsampled420));
        const QString photo = folder + QStringLiteral("photo_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(photo) && ::link(QFile::encodeName(picture).constData(), QFile::encodeName(photo).constData()) != 0)
            qFatal("cannot link %s", qPrintable(photo));
    }
    return folder;
}

// What the event loop does after a load or a scroll: frees the tiles of an earlier load or scrolled out
// of view, which a strip hands over for deletion later, and delivers the rest of the posted events (the
// queue of a thread that never runs them all only grows, and each delivery scans it).
void freeOldTiles()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

}  // namespace

void stripGrowth(GrowthMachine& machine, int rounds)
{
    const QString root = machine.root() + QStringLiteral("strip/");
    const std::array<int, 3> sizes{20, 200, 2000};
    QHash<int, QString> folders;
    for (int size : sizes) folders.insert(size, photoFolder(root, size));

    AppContext ctx;
    ctx.executableDir = ctx.settings.AppDir = root + QStringLiteral("app/");
    QDir().mkpath(ctx.settings.AppDir);
    const QString cache = thumbnailCacheFolder(ctx.settings.AppDir);

    QWidget page;
    page.resize(600, 120);
    ThumbStrip strip(ctx, StripKind::Attachments, &page);
    strip.move(20, 20);
    strip.repaintPage = [&page] { page.repaint(); };
    page.show();
    QString shown;
    strip.folder = [&shown] { return shown; };

    const auto load = [&](int size) {
        shown = folders.value(size);
        strip.load();
        page.repaint();
        if (strip.tileCount() != size) qFatal("the strip does not show every photograph");
    };
    measureGrowth(QStringLiteral("Strip: loaded with an empty thumbnail cache (every thumbnail made)"),
                  QStringLiteral("photographs"), sizes, rounds, [&](int size) {
                      QDir(cache).removeRecursively();
                      QDir().mkpath(cache);
                      shown.clear();
                      strip.load();
                      freeOldTiles();
                      return measure([&] { load(size); });
                  });
    for (int size : sizes) load(size);  // every folder's thumbnails in the cache
    measureGrowth(QStringLiteral("Strip: loaded with every thumbnail cached"), QStringLiteral("photographs"), sizes, rounds,
                  [&](int size) {
                      shown.clear();
                      strip.load();
                      freeOldTiles();
                      return measure([&] { load(size); });
                  });
    measureGrowth(QStringLiteral("Strip: scrolled from top to bottom a view at a time (every thumbnail cached)"),
                  QStringLiteral("photographs"), sizes, rounds, [&](int size) {
                      load(size);
                      freeOldTiles();
                      QScrollBar* bar = strip.verticalScrollBar();
                      return measure([&] {
                          for (int top = 0; top < bar->maximum() + bar->pageStep(); top += bar->pageStep()) {
                              bar->setValue(top);
                              page.repaint();
                              freeOldTiles();
                          }
                      });
                  });
}

}  // namespace vl::bench
