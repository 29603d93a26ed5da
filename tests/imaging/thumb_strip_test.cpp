/*
 * Checks the strip that shows a folder's files as rows of small thumbnail tiles, in its two kinds,
 * attachments and scans. The tests write files into the folders of the test environment, build a
 * strip inside a shown host window, call load() and then look the tiles up by object name, click
 * or scroll them, and compare the outcome with the disk, the thumbnail cache and the log. The
 * fixture's callbacks record events and busy cursor changes. A strip's own callbacks, such as
 * folder and selectTile, have to be set before the load or action that uses them.
 */
#include "imaging/thumb_strip.h"

#include "imaging/thumbnail_cache.h"

#include "support/window_test_support.h"
#include "support/test_context.h"

#include "document_icon_painter.h"
#include "base/program_files.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// Caption background of an unselected tile in the scans strip; the attachments strip uses white
// there.
const QColor kGrey(128, 128, 128);

// Members are destroyed in reverse order, so host goes first and takes its strips with it while
// the context and the environment they were built on still exist. Keep host declared after t and
// env.
struct ThumbStripTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    QWidget host;
    QString attachFolder = env.root() + "Temp/temp_attaches/temp_attach_1/";
    QString scansFolder = env.root() + "Tributes/Ann_Lee_2026_02_01/Scanned_Photos/";
    QStringList events;
    QList<bool> busyCursor;

    void SetUp() override
    {
        // Files that are not pictures show an icon read from the application folder, so it has to
        // be there before a strip loads. A failed ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(artwork::writeDocumentIcon(env.appDir()));
        ASSERT_TRUE(QDir().mkpath(attachFolder));
        ASSERT_TRUE(QDir().mkpath(scansFolder));
        // Events are collected in the order they are sent, so a test can check both that one was
        // sent and that a cancelled action sent none.
        t->deliverEvent = [this](const QString& wireForm) {
            events << wireForm;
            return true;
        };
        t->window.setBusyCursor = [this](bool busy) { busyCursor << busy; };
        host.resize(700, 500);
        // The host has to be on screen: visibleRegion() is empty for a widget in a hidden window,
        // and several tests use it to tell whether a tile can be seen.
        host.show();
    }

    QString folderOf(StripKind kind) const { return kind == StripKind::Attachments ? attachFolder : scansFolder; }

    // The host owns the strip as its Qt parent, so the returned reference stays valid until the
    // fixture is destroyed, even after the loop pass that made it. Object names depend on the
    // kind, so one strip of each kind can share the host without their lookups colliding.
    ThumbStrip& makeStrip(StripKind kind)
    {
        auto* strip = new ThumbStrip(*t, kind, &host);
        // The folder is asked for through a callback, which lets a test point an existing strip
        // elsewhere and load again.
        strip->folder = [this, kind] { return folderOf(kind); };
        // Only the scans strip gets a size here; the attachments strip is tested with the size it
        // gives itself. At 264 wide three tiles fit in a row: the third ends at 172 + 80 = 252,
        // and a fourth would need 256 + 80 = 336.
        if (kind == StripKind::Scans) strip->resize(264, 300);
        strip->show();
        return *strip;
    }

    // QImage picks the file format from the extension, so the same helper writes BMP and JPEG. One
    // flat colour lets a single pixel of the thumbnail tell which picture it came from. A failed
    // ASSERT leaves this helper but not the calling test, which goes on with the failure recorded.
    static void writePicture(const QString& path, const QColor& colour)
    {
        QImage picture(70, 50, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
    }
    // Writes bytes that no image reader accepts, whatever the extension. Used for files that are
    // not pictures and also to spoil a thumbnail already in the cache.
    static void writeText(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("not a picture");
    }

    QString cachePath(const QString& thumbnail) const { return thumbnailCacheFolder(env.appDir()) + thumbnail; }
    QStringList cacheFiles() const { return QDir(thumbnailCacheFolder(env.appDir())).entryList(QDir::Files); }
    // The colour in the middle of a cached thumbnail.
    QColor cachedColour(const QString& thumbnail) const { return QImage(cachePath(thumbnail)).pixelColor(17, 17); }

    // Searches the whole tree below the host, so it reaches tiles nested inside a strip. The
    // result is null when there is no such control, and the tests use that to prove a tile or
    // caption is gone.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        return host.findChild<T*>(name);
    }
    QLabel* caption(const QString& name) const { return control<QLabel>(name); }
    // The tile must have its controls at this moment, since the lookup is not checked for null.
    // Point (17, 17) is the centre of the 35 by 35 picture.
    QColor pictureColour(const QString& name) const { return control<QLabel>(name)->pixmap().toImage().pixelColor(17, 17); }
    // Tiles whose controls exist: the dropped ones have left the window already.
    int tilesWithControls(const QString& prefix) const
    {
        // The pattern is anchored and wants digits right after the prefix, so Panel_Attach_3
        // counts while its child Panel_Inner_Attach_3 does not. Each tile is thus counted once.
        return static_cast<int>(host.findChildren<QWidget*>(QRegularExpression("^Panel_" + prefix + "\\d+$")).size());
    }
    // Tiles scrolled away are freed by the event loop.
    static void freeDroppedTiles() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Close enough for a colour that went through a JPEG file.
bool near(const QColor& a, const QColor& b)
{
    // Each channel may be off by at most 11, far less than the distance between the test colours:
    // red and yellow, for example, differ by 255 in green.
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

// Tiles are 80 by 60 and start at (4, 4) with a 4 pixel gap, so the next column is 84 further and
// the next row 64. The attachments strip fits six in a row: the sixth ends at 424 + 80 = 504, and
// a seventh would need 588 of its 542. Tile 6 therefore wraps to (4, 68), while in the scans
// strip, three to a row, it is already in the third row at (4, 132).
TEST_F(ThumbStripTest, TilesAreNamedControlsPlacedInRowsThatWrapAtTheStripsWidth)
{
    struct Case {
        StripKind kind;
        QString prefix;
        QVector<QPoint> topLefts;  // tiles 0 … 6
    };
    const Case cases[] = {
        {StripKind::Attachments, "Attach_",
         {{4, 4}, {88, 4}, {172, 4}, {256, 4}, {340, 4}, {424, 4}, {4, 68}}},
        {StripKind::Scans, "Scan_", {{4, 4}, {88, 4}, {172, 4}, {4, 68}, {88, 68}, {172, 68}, {4, 132}}},
    };
    for (int n = 0; n < 7; ++n) writePicture(attachFolder + QString("p%1.bmp").arg(n), Qt::red);
    for (int n = 0; n < 7; ++n) writePicture(scansFolder + QString("p%1.bmp").arg(n), Qt::red);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        ThumbStrip& strip = makeStrip(c.kind);
        ASSERT_TRUE(strip.load());
        ASSERT_EQ(strip.tileCount(), 7);
        for (int n = 0; n < 7; ++n) {
            const QString number = QString::number(n);
            QWidget* panel = control("Panel_" + c.prefix + number);
            QWidget* inner = control("Panel_Inner_" + c.prefix + number);
            QLabel* image = control<QLabel>("Image_" + c.prefix + number);
            QLabel* label = caption("Label_" + c.prefix + number);
            ASSERT_TRUE(panel && inner && image && label) << n;
            EXPECT_EQ(panel->geometry(), QRect(c.topLefts[n], QSize(80, 60))) << n;
            EXPECT_EQ(inner->parentWidget(), panel);
            EXPECT_EQ(inner->geometry(), QRect(19, 4, 41, 41));
            EXPECT_EQ(image->parentWidget(), inner);
            EXPECT_EQ(image->size(), QSize(35, 35));
            EXPECT_EQ(image->pixmap().size(), QSize(35, 35));
            EXPECT_EQ(label->parentWidget(), panel);
            EXPECT_EQ(label->height(), 13);
            // The caption has to sit at the bottom edge of its tile, with a few pixels of slack at
            // most.
            EXPECT_LE(panel->height() - label->geometry().bottom(), 4);
            EXPECT_EQ(label->text(), QString("p%1.bmp").arg(n));
            EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        }
    }

    auto* attachments = control<ThumbStrip>("ScrollBox_Thumb_Attaches");
    EXPECT_EQ(attachments->size(), QSize(542, 83));
    EXPECT_EQ(attachments->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(attachments->verticalScrollBar()->sizeHint().width(), 5);
    // Two rows do not fit in 83: the strip scrolls.
    EXPECT_GT(attachments->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(control<ThumbStrip>("ScrollBox_Thumb_Scans")->width(), 264);
}

// Four things decide what is shown and cached: the order ignores case (Notes.txt comes after
// b.bmp), Thumbs.db is skipped in any case, folders are skipped, and dot files are kept. The
// thumbnail's name depends on the folder and on the full file name with its extension.
TEST_F(ThumbStripTest, ShowsTheFolderSortedWithoutThumbsDbOrFoldersAndCachesEachPictureOnce)
{
    writePicture(attachFolder + "b.bmp", Qt::red);
    writeText(attachFolder + "Notes.txt");
    writePicture(attachFolder + "a.jpg", Qt::blue);
    writeText(attachFolder + "Thumbs.db");
    writeText(attachFolder + "THUMBS.DB");
    writeText(attachFolder + ".hidden");
    ASSERT_TRUE(QDir().mkpath(attachFolder + "Sub"));
    // Differ only in their extension: a thumbnail each.
    writePicture(attachFolder + "photo.bmp", Qt::green);
    writePicture(attachFolder + "photo.jpg", Qt::yellow);

    ThumbStrip& strip = makeStrip(StripKind::Attachments);
    ASSERT_TRUE(strip.load());
    QStringList shown;
    for (int n = 0; n < strip.tileCount(); ++n) shown << strip.fileName(n);
    EXPECT_EQ(shown, QStringList({".hidden", "a.jpg", "b.bmp", "Notes.txt", "photo.bmp", "photo.jpg"}));

    EXPECT_EQ(strip.thumbnailName(1), thumbnailName(attachFolder, "a.jpg"));
    EXPECT_EQ(strip.thumbnailName(2), thumbnailName(attachFolder, "b.bmp"));
    EXPECT_TRUE(near(cachedColour(strip.thumbnailName(2)), Qt::red));
    // Not a picture: the placeholder icon and no thumbnail.
    EXPECT_EQ(strip.thumbnailName(3), QString());
    EXPECT_EQ(control<QLabel>("Image_Attach_3")->pixmap().toImage(), QImage(env.appDir() + "unknow.ico"));
    EXPECT_TRUE(near(cachedColour(strip.thumbnailName(4)), Qt::green));
    EXPECT_TRUE(near(cachedColour(strip.thumbnailName(5)), Qt::yellow));
    // Six tiles but four thumbnails: .hidden and Notes.txt are not pictures and leave nothing in
    // the cache.
    EXPECT_EQ(cacheFiles().size(), 4);

    // The same name in the scans folder has a thumbnail of its own.
    writePicture(scansFolder + "b.bmp", Qt::blue);
    ThumbStrip& scans = makeStrip(StripKind::Scans);
    ASSERT_TRUE(scans.load());
    EXPECT_NE(scans.thumbnailName(0), strip.thumbnailName(2));
    EXPECT_TRUE(near(cachedColour(scans.thumbnailName(0)), Qt::blue));
    EXPECT_EQ(cacheFiles().size(), 5);

    // A file replaced by another picture of the same size shows the new one after the next load.
    const QDateTime before = QFileInfo(attachFolder + "b.bmp").lastModified();
    writePicture(attachFolder + "b.bmp", Qt::yellow);
    QFile replaced(attachFolder + "b.bmp");
    ASSERT_TRUE(replaced.open(QIODevice::ReadWrite));
    // Both versions are uncompressed bitmaps of 70 by 50, so the file size cannot give the change
    // away. Moving the time two seconds past the old one makes the difference certain even if both
    // writes fall within the same tick of the file system's clock.
    ASSERT_TRUE(replaced.setFileTime(before.addSecs(2), QFileDevice::FileModificationTime));
    replaced.close();
    ASSERT_TRUE(strip.load());
    EXPECT_TRUE(near(cachedColour(strip.thumbnailName(2)), Qt::yellow));
    // The tile must change as well as the cache file, so a picture decoded by the first load may
    // not be reused here. The count below stays at five: the outdated thumbnail is not left behind
    // next to the new one.
    EXPECT_TRUE(near(control<QLabel>("Image_Attach_2")->pixmap().toImage().pixelColor(17, 17), Qt::yellow));
    EXPECT_EQ(cacheFiles().size(), 5);
}

// Eleven files give repaints after tiles 1, 6 and 11, that is after the first tile and then every
// fifth. The busy cursor is switched on once and off once around the whole load. Both strips get
// the same callback, so a repaint by the scans strip would show up as extra entries in the lists.
TEST_F(ThumbStripTest, AttachmentsShowTheHourglassAndRepaintThePageEveryFiveTiles)
{
    for (const QString& folder : {attachFolder, scansFolder}) {
        for (int n = 0; n < 11; ++n) writeText(folder + QString("f%1.txt").arg(n, 2, 10, QChar('0')));
    }
    QList<int> tilesAtRepaint;
    QList<bool> newestTileOnScreen;
    for (const StripKind kind : {StripKind::Attachments, StripKind::Scans}) {
        ThumbStrip& strip = makeStrip(kind);
        strip.repaintPage = [&] {
            tilesAtRepaint << strip.tileCount();
            // A repaint shows the tiles made so far: the strip's content already has room for them.
            const QWidget* newest = strip.findChild<QWidget*>(QString("Panel_Attach_%1").arg(strip.tileCount() - 1));
            // At the third repaint the newest tile is number 10, in the second row at y = 68. Its
            // top still shows within the strip's height of 83, so no scrolling is needed for it to
            // count as on screen.
            newestTileOnScreen << (newest && !newest->visibleRegion().isEmpty());
        };
        ASSERT_TRUE(strip.load());
    }
    // The scans strip does neither.
    EXPECT_EQ(tilesAtRepaint, QList<int>({1, 6, 11}));
    EXPECT_EQ(newestTileOnScreen, QList<bool>({true, true, true}));
    EXPECT_EQ(busyCursor, QList<bool>({true, false}));
}

// The two kinds answer differently when there is nothing to show. Attachments without a folder
// name report failure from load() and must also drop the tiles of the previous load; scans report
// success even when the folder does not exist.
TEST_F(ThumbStripTest, NoFolderEmptiesTheStrip)
{
    writePicture(attachFolder + "a.bmp", Qt::red);
    ThumbStrip& attachments = makeStrip(StripKind::Attachments);
    ASSERT_TRUE(attachments.load());
    ASSERT_TRUE(control("Panel_Attach_0"));

    attachments.folder = [] { return QString(); };
    EXPECT_FALSE(attachments.load());
    EXPECT_EQ(attachments.tileCount(), 0);
    EXPECT_FALSE(control("Panel_Attach_0"));

    // The scans strip always loads; a missing folder is an empty strip.
    ThumbStrip& scans = makeStrip(StripKind::Scans);
    scans.folder = [this] { return env.root() + "Missing/Scanned_Photos/"; };
    EXPECT_TRUE(scans.load());
    EXPECT_EQ(scans.tileCount(), 0);
}

TEST_F(ThumbStripTest, AClickSelectsTheTileOfAnyOfItsControlsAndTheEmptyStripClearsIt)
{
    struct Case {
        StripKind kind;
        QString suffix;
        QColor unselectedBackground;
    };
    for (const Case& c : {Case{StripKind::Attachments, "Attach_", Qt::white}, Case{StripKind::Scans, "Scan_", kGrey}}) {
        SCOPED_TRACE(c.suffix.toStdString());
        for (const QString name : {"a.bmp", "b.bmp", "c.bmp"}) writePicture(folderOf(c.kind) + name, Qt::red);
        ThumbStrip& strip = makeStrip(c.kind);
        QList<int> selectTileCalls;
        if (c.kind == StripKind::Scans) {
            // What the scan page does: select and show the preview.
            strip.selectTile = [&](int index) {
                selectTileCalls << index;
                strip.setSelected(index);
            };
        }
        ASSERT_TRUE(strip.load());
        EXPECT_EQ(strip.selectedIndex(), -1);

        // Checks all three tiles, so a previous selection that kept its highlight is caught too.
        // The expected highlight colours come from the host's palette rather than fixed values,
        // which keeps the test independent of the desktop theme.
        const auto expectSelected = [&](int selected) {
            EXPECT_EQ(strip.selectedIndex(), selected);
            for (int n = 0; n < 3; ++n) {
                SCOPED_TRACE(n);
                const QLabel* label = caption("Label_" + c.suffix + QString::number(n));
                const QPalette look = label->palette();
                EXPECT_EQ(label->autoFillBackground(), n == selected);
                if (n == selected) {
                    EXPECT_EQ(look.color(QPalette::Window), host.palette().color(QPalette::Highlight));
                    EXPECT_EQ(look.color(QPalette::WindowText), host.palette().color(QPalette::HighlightedText));
                } else {
                    EXPECT_EQ(look.color(QPalette::Window), c.unselectedBackground);
                    EXPECT_EQ(look.color(QPalette::WindowText), host.palette().color(QPalette::WindowText));
                }
            }
        };
        const QStringList prefixes = {"Panel_", "Panel_Inner_", "Image_", "Label_"};
        for (int control = 0; control < prefixes.size(); ++control) {
            // Four kinds of control spread over three tiles: the clicks land on tiles 0, 1, 2 and
            // 0 again, so each click moves the selection.
            const int tile = control % 3;
            // The loop variable hides the fixture's method of the same name, hence this->.
            QWidget* clicked = this->control(prefixes[control] + c.suffix + QString::number(tile));
            ASSERT_TRUE(clicked);
            QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(2, 2));
            expectSelected(tile);
        }
        const QPoint emptyCorner(strip.viewport()->width() - 3, strip.viewport()->height() - 3);
        QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, emptyCorner);
        expectSelected(-1);
        // Point (2, 2) of the content widget lies in the margin before the first tile, which
        // starts at (4, 4). This covers a click on the content itself, as opposed to the viewport.
        // In the scans strip it accounts for the second -1 in the list of calls.
        QTest::mouseClick(strip.widget(), Qt::LeftButton, {}, QPoint(2, 2));
        expectSelected(-1);
        if (c.kind == StripKind::Scans) {
            EXPECT_EQ(selectTileCalls, QList<int>({0, 1, 2, 0, -1, -1}));
        }
    }
}

// The selection has to be updated before the menu opens, because the items are enabled or disabled
// by whether a tile is selected. A right click on empty space still opens the menu, with both
// items disabled.
TEST_F(ThumbStripTest, RightClickSelectsUnderTheMouseAndOpensTheMenuEnabledOnlyWithASelection)
{
    writePicture(attachFolder + "a.bmp", Qt::red);
    writePicture(attachFolder + "b.bmp", Qt::red);
    ThumbStrip& strip = makeStrip(StripKind::Attachments);
    ASSERT_TRUE(strip.load());
    auto* menu = control<QMenu>("Popup_Thumb_Attaches");
    ASSERT_TRUE(menu);
    QAction* deleteItem = menu->findChild<QAction*>("N_Delete_Attach");
    QAction* openItem = menu->findChild<QAction*>("N_Open_Attach");
    ASSERT_TRUE(deleteItem && openItem);
    EXPECT_EQ(deleteItem->text(), "Delete");
    EXPECT_EQ(openItem->text(), "Open");

    QTest::mouseClick(control("Image_Attach_1"), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(strip.selectedIndex(), 1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(deleteItem->isEnabled() && openItem->isEnabled());
    menu->hide();

    // Two tiles end at x = 88 + 80 = 168, so x = 400 is empty space.
    QTest::mouseClick(strip.viewport(), Qt::RightButton, {}, QPoint(400, 50));
    EXPECT_EQ(strip.selectedIndex(), -1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(deleteItem->isEnabled());
    EXPECT_FALSE(openItem->isEnabled());
    menu->hide();

    // A left click never opens it.
    QTest::mouseClick(control("Label_Attach_0"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(menu->isVisible());
}

// Three files are expected from five actions: the double click opens a.bmp once, the menu opens it
// again, and the scans menu opens s.bmp. The single clicks only select. Opening leaves the
// selection as it was.
TEST_F(ThumbStripTest, OpenAndDoubleClickHandTheSelectedFileToTheShell)
{
    writePicture(attachFolder + "a.bmp", Qt::red);
    writePicture(scansFolder + "s.bmp", Qt::red);
    ThumbStrip& attachments = makeStrip(StripKind::Attachments);
    ThumbStrip& scans = makeStrip(StripKind::Scans);
    scans.selectTile = [&](int index) { scans.setSelected(index); };
    ASSERT_TRUE(attachments.load());
    ASSERT_TRUE(scans.load());

    // Nothing selected: nothing opens.
    control<QMenu>("Popup_Thumb_Attaches")->findChild<QAction*>("N_Open_Attach")->trigger();
    attachments.openSelected();
    EXPECT_TRUE(shell.opened.isEmpty());

    QTest::mouseClick(control("Image_Attach_0"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(control("Image_Attach_0"), Qt::LeftButton, {}, QPoint(5, 5));
    control<QMenu>("Popup_Thumb_Attaches")->findChild<QAction*>("N_Open_Attach")->trigger();
    QTest::mouseClick(control("Panel_Scan_0"), Qt::LeftButton, {}, QPoint(5, 5));
    control<QMenu>("Popup_Thumb_Scan")->findChild<QAction*>("N_Open_Scan")->trigger();
    EXPECT_EQ(shell.opened, QStringList({attachFolder + "a.bmp", attachFolder + "a.bmp", scansFolder + "s.bmp"}));
    EXPECT_EQ(attachments.selectedIndex(), 0);
}

// Covers the three outcomes in turn: refused, confirmed, and confirmed for a file that has
// vanished meanwhile. The two kinds differ in menu, item and wording, but send the same event.
TEST_F(ThumbStripTest, DeleteAsksThenRemovesTheFileAndItsThumbnailAndReloads)
{
    struct Case {
        StripKind kind;
        QString menu;
        QString item;
        QString question;
    };
    const Case cases[] = {
        {StripKind::Attachments, "Popup_Thumb_Attaches", "N_Delete_Attach",
         "Are you sure you want to delete the file \"b.bmp\" ?"},
        {StripKind::Scans, "Popup_Thumb_Scan", "N_Delete_Scan", "Are you sure you want to delete \"b.bmp\" ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu.toStdString());
        events.clear();
        t.dialogs->clear();
        const QString folder = folderOf(c.kind);
        writePicture(folder + "a.bmp", Qt::red);
        writePicture(folder + "b.bmp", Qt::blue);
        ThumbStrip& strip = makeStrip(c.kind);
        QStringList companions;
        QList<int> tilesAfterDelete;
        strip.deleteCompanion = [&](const QString& name) { companions << name; };
        strip.afterDelete = [&] { tilesAfterDelete << strip.tileCount(); };
        ASSERT_TRUE(strip.load());
        // The name has to be fetched before the deletion, since afterwards index 1 no longer
        // exists.
        const QString thumbnail = strip.thumbnailName(1);
        ASSERT_TRUE(QFile::exists(cachePath(thumbnail)));
        strip.setSelected(1);
        QAction* deleteItem = control<QMenu>(c.menu)->findChild<QAction*>(c.item);

        // The answer is prepared before the action is triggered, because trigger() runs the whole
        // question and deletion before it returns. After a refusal the file, thumbnail, tiles and
        // selection are unchanged and no event is sent.
        t.dialogs->answerYesNo(false);
        deleteItem->trigger();
        EXPECT_TRUE(QFile::exists(folder + "b.bmp"));
        EXPECT_TRUE(QFile::exists(cachePath(thumbnail)));
        EXPECT_EQ(strip.tileCount(), 2);
        EXPECT_EQ(strip.selectedIndex(), 1);
        EXPECT_TRUE(events.isEmpty());

        t.dialogs->answerYesNo(true);
        deleteItem->trigger();
        EXPECT_EQ(t.dialogs->texts(), QStringList({c.question, c.question}));
        EXPECT_FALSE(QFile::exists(folder + "b.bmp"));
        EXPECT_FALSE(QFile::exists(cachePath(thumbnail)));
        EXPECT_TRUE(QFile::exists(folder + "a.bmp"));
        EXPECT_EQ(strip.tileCount(), 1);
        EXPECT_EQ(strip.fileName(0), "a.bmp");
        EXPECT_EQ(companions, QStringList{"b.bmp"});
        // One tile at the time of the callback shows that afterDelete runs after the strip has
        // reloaded, so a handler already sees the new contents.
        EXPECT_EQ(tilesAfterDelete, QList<int>{1});
        EXPECT_EQ(events, QStringList{"2026022813040567810;"});

        // A file already gone is not reported: the strip shows what is on disk.
        strip.setSelected(0);
        // The file disappears behind the strip's back while its tile is still selected. The
        // deletion goes through as usual: the reload leaves no tiles and a second event is sent.
        QFile::remove(folder + "a.bmp");
        t.dialogs->answerYesNo(true);
        deleteItem->trigger();
        EXPECT_EQ(strip.tileCount(), 0);
        EXPECT_EQ(events.size(), 2);
    }
}

// Only a.txt needs the icon; b.bmp has its own thumbnail and is unaffected, and load() still
// succeeds. Numbers are not closed up after the failed tile, so b.bmp stays number 1 in both
// strips.
TEST_F(ThumbStripTest, AMissingPlaceholderIconFailsOnlyTheTilesThatNeedIt)
{
    ASSERT_TRUE(QFile::remove(env.appDir() + "unknow.ico"));
    for (const QString& folder : {attachFolder, scansFolder}) {
        writeText(folder + "a.txt");
        writePicture(folder + "b.bmp", Qt::red);
    }
    ThumbStrip& attachments = makeStrip(StripKind::Attachments);
    ThumbStrip& scans = makeStrip(StripKind::Scans);
    ASSERT_TRUE(attachments.load());
    ASSERT_TRUE(scans.load());

    // Attachments: the half-built tile is gone; the others keep their numbers.
    EXPECT_FALSE(control("Panel_Attach_0"));
    EXPECT_TRUE(caption("Label_Attach_1"));
    EXPECT_EQ(attachments.fileName(1), "b.bmp");
    // Scans: the tile stays, without picture and caption.
    ASSERT_TRUE(control("Panel_Scan_0"));
    EXPECT_TRUE(control<QLabel>("Image_Scan_0")->pixmap().isNull());
    EXPECT_FALSE(caption("Label_Scan_0"));
    EXPECT_TRUE(caption("Label_Scan_1"));

    QFile log(logFilePath(*t));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One log entry naming the icon for each strip.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(env.appDir() + "unknow.ico"), 2);
}

// 376 pictures, more than the strip keeps decoded: however far it scrolls, only the tiles near the view
// have controls and the decoded thumbnails kept stay within their fixed number; a tile scrolled back
// into view shows its own picture again and keeps its selection.
TEST_F(ThumbStripTest, ALongStripHoldsControlsAndPicturesOnlyNearTheView)
{
    // More pictures than are kept decoded, so scrolling to the end forces older ones out. The
    // first is blue, the last green and the rest red, which shows up a tile that gets a
    // neighbour's picture.
    const int count = kDecodedThumbnailsKept + 120;
    const int last = count - 1;
    for (int n = 0; n < count; ++n)
        writePicture(attachFolder + QString("p%1.bmp").arg(n, 4, 10, QChar('0')), n == 0 ? Qt::blue : n == last ? Qt::green : Qt::red);
    ThumbStrip& strip = makeStrip(StripKind::Attachments);
    ASSERT_TRUE(strip.load());
    ASSERT_EQ(strip.tileCount(), count);
    // Six tiles a row; the view shows parts of two rows, and two more rows either side have controls.
    const int nearView = (2 + 2 * 2 + 1) * 6;
    EXPECT_LE(tilesWithControls("Attach_"), nearView);
    strip.setSelected(0);

    QScrollBar* bar = strip.verticalScrollBar();
    int mostTiles = 0;
    // Steps of 50 are smaller than the row distance of 64, so no row is jumped over.
    for (int top = 0; top <= bar->maximum(); top += 50) {
        bar->setValue(top);
        // No event loop runs between the steps, so the deferred deletions have to be carried out
        // by hand or the dropped tiles would pile up in memory.
        freeDroppedTiles();
        mostTiles = std::max(mostTiles, tilesWithControls("Attach_"));
        ASSERT_LE(strip.decodedThumbnails().count(), kDecodedThumbnailsKept);
        // Every tile in view, even in part, is there with its picture.
        const QRect view(0, top, strip.viewport()->width(), strip.viewport()->height());
        for (int n = 0; n < count; ++n) {
            // Works out the place of tile n in the content from its number, six to a row. Tile 7,
            // for example, is at (4 + 1 * 84, 4 + 1 * 64) = (88, 68).
            if (!view.intersects(QRect(4 + n % 6 * 84, 4 + n / 6 * 64, 80, 60))) continue;
            const QLabel* picture = control<QLabel>(QString("Image_Attach_%1").arg(n));
            ASSERT_TRUE(picture && !picture->pixmap().isNull()) << "tile " << n << " at " << top;
        }
    }
    EXPECT_LE(mostTiles, nearView);
    // Exactly full, not merely below the limit: more pictures than fit have passed through, so old
    // ones are replaced one by one instead of the whole store being emptied.
    EXPECT_EQ(strip.decodedThumbnails().count(), kDecodedThumbnailsKept);
    EXPECT_FALSE(control("Panel_Attach_0"));
    EXPECT_TRUE(near(pictureColour(QString("Image_Attach_%1").arg(last)), Qt::green));

    bar->setValue(0);
    freeDroppedTiles();
    EXPECT_TRUE(near(pictureColour("Image_Attach_0"), Qt::blue));
    EXPECT_TRUE(near(pictureColour("Image_Attach_1"), Qt::red));
    // The selection belongs to the tile's number and not to its controls: it was set before tile 0
    // lost them, and the rebuilt caption has to be highlighted again.
    EXPECT_EQ(strip.selectedIndex(), 0);
    EXPECT_TRUE(caption("Label_Attach_0")->autoFillBackground());
    EXPECT_EQ(strip.fileName(last), QString("p%1.bmp").arg(last, 4, 10, QChar('0')));

    // Brought into view by number (the scans page does so for its selection), from anywhere.
    strip.scrollToTile(last);
    const QLabel* lastCaption = caption(QString("Label_Attach_%1").arg(last));
    ASSERT_TRUE(lastCaption);
    EXPECT_FALSE(lastCaption->visibleRegion().isEmpty());
    // Holds without freeing the dropped tiles first, since they leave the window as soon as they
    // are dropped. The jump also must not build the rows it passes over.
    EXPECT_LE(tilesWithControls("Attach_"), nearView);
}

// A tile built only when it is scrolled near fails like one built at load when its thumbnail cannot be
// read then: the attachments strip removes it, the scans strip leaves it without picture and caption.
TEST_F(ThumbStripTest, ATileBuiltOnScrollingFailsLikeOneBuiltAtLoad)
{
    struct Case {
        StripKind kind;
        QString prefix;
        bool tileStays;
    };
    for (const Case& c : {Case{StripKind::Attachments, "Attach_", false}, Case{StripKind::Scans, "Scan_", true}}) {
        SCOPED_TRACE(c.prefix.toStdString());
        const QString folder = folderOf(c.kind);
        // Fifty-nine text files sort before z.bmp, which makes the picture number 59. That is row
        // 9 of the attachments strip and row 19 of the scans strip, well outside the view and its
        // spare rows.
        for (int n = 0; n < 59; ++n) writeText(folder + QString("f%1.txt").arg(n, 2, 10, QChar('0')));
        writePicture(folder + "z.bmp", Qt::red);
        ThumbStrip& strip = makeStrip(c.kind);
        ASSERT_TRUE(strip.load());
        const QString last = QString::number(59);
        ASSERT_FALSE(control("Panel_" + c.prefix + last)) << "the last tile is far from the view";
        // The load has already written the thumbnail although the tile has no controls yet.
        // Spoiling the cache file now makes the failure happen on scrolling, when the picture is
        // first read for display.
        writeText(cachePath(strip.thumbnailName(59)));

        strip.scrollToTile(59);
        EXPECT_EQ(bool(control("Panel_" + c.prefix + last)), c.tileStays);
        if (c.tileStays) {
            EXPECT_TRUE(control<QLabel>("Image_" + c.prefix + last)->pixmap().isNull());
            EXPECT_FALSE(caption("Label_" + c.prefix + last));
        }
        // In the attachments strip the failed number stays as a gap without a file name, while the
        // scans strip keeps the name. In both the thumbnail name is gone and setSelected() on that
        // number selects nothing.
        EXPECT_EQ(strip.fileName(59), c.tileStays ? "z.bmp" : "");
        EXPECT_EQ(strip.thumbnailName(59), QString());
        strip.setSelected(59);
        EXPECT_EQ(strip.selectedIndex(), -1);
    }
    QFile log(logFilePath(*t));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One entry per strip: a failed tile is reported once.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count("Cannot load the picture"), 2);
}

} // namespace
