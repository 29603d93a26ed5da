/*
 * Drives the scan page inside a real main window and checks its strip of tiles, its preview, its
 * two layouts and the number given to the next scan. The fixture builds window and page over a
 * project folder on disk; tests write scans there, call the page or click its widgets, then look
 * the widgets up by object name. Layout tests take a snapshot with places() and compare it after
 * the page has switched modes. One test runs a ScanFileWriter alongside the page, and the last one
 * exercises the preview widget alone.
 */
#include "imaging/scan_page.h"

#include "imaging/scan_file_writer.h"
#include "imaging/scan_page_preview.h"
#include "imaging/thumb_strip.h"

#include "support/window_test_support.h"
#include "support/test_context.h"

#include "artwork_writer.h"
#include "gui/main_pages.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/picture_store.h"
#include "platform/vl_error.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

using namespace vl;
using namespace vl::test;

namespace {

// Tests join the visible buttons in this order and compare the text, so the order is part of the
// expected value.
const QStringList kScanButtons = {"btn_3_Scan", "btn_3_Options", "btn_3_Back", "btn_3_Next"};

// Members are built in declaration order and destroyed in reverse: page holds a reference to
// window, and window is built from t, pictures and services, so each must stay below what it uses.
struct ScanPageTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    // Runs in an initializer so that the artwork is on disk before pictures is built on the same
    // folder; SetUp checks the result.
    bool artworkWritten = artwork::writeArtwork(env.appDir());
    PictureStore pictures{env.appDir()};
    // The page gets this through a callback instead of a copy, so a test can change the project
    // after SetUp.
    QString projectFolder = env.root() + "Tributes/Mary_Smith_2026_02_01/";
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> window;
    std::unique_ptr<ScanPage> page;

    void SetUp() override
    {
        ASSERT_TRUE(artworkWritten);
        ASSERT_TRUE(QDir().mkpath(projectFolder + "Scanned_Photos"));
        ASSERT_TRUE(QDir().mkpath(env.appDir() + "Temp/Thumbs"));
        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        page = std::make_unique<ScanPage>(*t, *window, [this] { return projectFolder; });
        // QWidget::isVisible() is false for children of a hidden window, so the visibility checks
        // need the window shown.
        window->show();
        window->showPage(page_names::kScan);
    }

    QString scanPath(const QString& name) const { return projectFolder + "Scanned_Photos/" + name; }
    // A failed ASSERT leaves this helper only; the calling test is marked failed but goes on.
    void writeScan(const QString& name, QSize size, QColor colour) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(scanPath(name), "JPEG", 100)) << name.toStdString();
    }

    // The search starts at the window and goes through all levels, so a control is found whichever
    // parent holds it in the current layout. A missing one is recorded as a failure and returned
    // as null.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    QWidget* scanPanel() const { return control("Panel_3_Scan"); }
    ScanPagePreview* preview() const { return control<ScanPagePreview>("Image_Thumb"); }

    // Where the page's parts are and what holds them, to compare one layout with another.
    struct Place {
        QString parent;
        QRect geometry;
        bool shown;
        bool operator==(const Place&) const = default;
    };
    // Snapshot keyed by object name. Parent, geometry and visibility are all compared, so a part
    // put back in the right place under the wrong parent still counts as a difference.
    std::map<QString, Place> places() const
    {
        std::map<QString, Place> result;
        const QStringList names = {"Panel_3_Scan", "Label_Dir", "Panel_Image", "Image_Thumb", "ScrollBox_Thumb_Scans"};
        for (const QString& name : names + kScanButtons) {
            const QWidget* widget = control(name);
            result[name] = {widget->parentWidget()->objectName(), widget->geometry(), widget->isVisible()};
        }
        return result;
    }
};

TEST_F(ScanPageTest, SelectingATileShowsItsScanAndSelectsOnlyThatTile)
{
    writeScan("scan0001.jpg", {80, 60}, Qt::red);
    writeScan("scan0002.jpg", {60, 120}, Qt::blue);
    ASSERT_TRUE(page->Load_Thumb_Scans());
    ASSERT_EQ(page->strip().tileCount(), 2);

    EXPECT_TRUE(page->Select_Thumb_Scans(1));
    EXPECT_EQ(preview()->picture().size(), QSize(60, 120));
    EXPECT_EQ(page->strip().selectedIndex(), 1);
    // Scaled to the preview's height with its aspect kept, centred across.
    const QRect drawn = preview()->pictureRect();
    EXPECT_EQ(drawn.height(), preview()->height());
    // Integer arithmetic: a 60x120 scan in a preview 303 high is expected to be 60 * 303 / 120 =
    // 151 wide.
    EXPECT_EQ(drawn.width(), 60 * preview()->height() / 120);
    EXPECT_EQ(drawn.center().x(), preview()->rect().center().x());

    // A double-click on the preview opens the selected scan, a right click opens the strip's menu for
    // it; neither changes the selection.
    QTest::mouseDClick(preview(), Qt::LeftButton);
    EXPECT_EQ(shell.opened, QStringList{scanPath("scan0002.jpg")});
    QTest::mouseClick(preview(), Qt::RightButton);
    EXPECT_TRUE(page->strip().menu()->isVisible());
    page->strip().menu()->hide();
    EXPECT_EQ(page->strip().selectedIndex(), 1);

    // One index before the first tile and one past the last of two. Both clear preview and
    // selection and still return true; false is what a hidden window gives.
    for (int noTile : {-1, 2}) {
        EXPECT_TRUE(page->Select_Thumb_Scans(noTile)) << noTile;
        EXPECT_TRUE(preview()->picture().isNull()) << noTile;
        EXPECT_EQ(page->strip().selectedIndex(), -1) << noTile;
    }
}

// A page many times the preview's size is decoded at a reduced scale that still covers the window.
TEST_F(ScanPageTest, ALargeScanIsDecodedOnlyAsLargeAsTheWindowCanShowIt)
{
    writeScan("scan0001.jpg", {4000, 3000}, Qt::darkGreen);
    page->Load_Thumb_Scans();
    ASSERT_TRUE(page->Select_Thumb_Scans(0));
    const QSize shown = preview()->picture().size();
    EXPECT_LT(shown.width(), 4000);
    // Cross-multiplied to compare 4:3 in whole numbers: 2000x1500 would give 6000 on both sides.
    EXPECT_EQ(shown.width() * 3, shown.height() * 4) << "the aspect ratio is kept";
    EXPECT_GE(shown.width(), window->width());
    EXPECT_GE(shown.height(), window->height());
}

// A new scan joins the strip where its name sorts and becomes the selected tile: after the last tile
// without a rebuild, into a gap with one.
TEST_F(ScanPageTest, ANewScanIsTheSelectedTileWhereverItsNameSorts)
{
    writeScan("scan0001.jpg", {80, 60}, Qt::red);
    writeScan("scan0003.jpg", {80, 60}, Qt::red);
    page->Load_Thumb_Scans();
    // The widget's address serves as its identity: the same pointer after the next call means that
    // this tile was kept.
    QWidget* firstTile = control("Panel_Scan_0");

    writeScan("scan0004.jpg", {40, 30}, Qt::blue);
    ASSERT_TRUE(page->showNewScan("scan0004.jpg"));
    EXPECT_EQ(control("Panel_Scan_0"), firstTile) << "appending keeps the tiles there";
    ASSERT_EQ(page->strip().tileCount(), 3);
    // The tile measures 80x60 although the scan itself is only 40x30.
    EXPECT_EQ(control("Panel_Scan_2")->geometry(), QRect(172, 4, 80, 60));
    EXPECT_FALSE(control<QLabel>("Image_Scan_2")->pixmap().isNull());
    EXPECT_EQ(page->strip().selectedIndex(), 2);
    EXPECT_EQ(preview()->picture().size(), QSize(40, 30));

    // This name sorts between scan0001 and scan0003, so the new tile takes index 1 and the later
    // ones move up.
    writeScan("scan0002.jpg", {60, 120}, Qt::blue);
    ASSERT_TRUE(page->showNewScan("scan0002.jpg"));
    ASSERT_EQ(page->strip().tileCount(), 4);
    EXPECT_EQ(page->strip().fileName(1), "scan0002.jpg");
    EXPECT_EQ(page->strip().selectedIndex(), 1) << "the file just written, not the last tile";
    EXPECT_EQ(preview()->picture().size(), QSize(60, 120));

    // A batch's next pages may be on disk before this one is shown: they come with their own calls,
    // and the preview is the page still in memory.
    for (const char* name : {"scan0005.jpg", "scan0006.jpg"}) writeScan(name, {40, 30}, Qt::green);
    // Fetched again, because the insertion before it may have replaced the tiles.
    QWidget* secondTile = control("Panel_Scan_1");
    // 20x10 differs from the 40x30 file of the same scan, so the comparison below tells which of
    // the two the preview shows.
    QImage inMemory(20, 10, QImage::Format_RGB32);
    inMemory.fill(Qt::green);
    ASSERT_TRUE(page->showNewScan("scan0005.jpg", inMemory));
    EXPECT_EQ(control("Panel_Scan_1"), secondTile) << "no rebuild";
    // Five and not six: scan0006.jpg is already on disk but has had no call of its own yet.
    ASSERT_EQ(page->strip().tileCount(), 5);
    EXPECT_EQ(page->strip().selectedIndex(), 4);
    EXPECT_EQ(preview()->picture(), inMemory);
    // Without a picture in memory the preview comes from the file, hence 40x30 again.
    ASSERT_TRUE(page->showNewScan("scan0006.jpg"));
    EXPECT_EQ(control("Panel_Scan_1"), secondTile);
    EXPECT_EQ(page->strip().fileName(5), "scan0006.jpg");
    EXPECT_EQ(preview()->picture().size(), QSize(40, 30));
}

TEST_F(ScanPageTest, AHiddenWindowOnlyClearsThePreview)
{
    writeScan("scan0001.jpg", {80, 60}, Qt::red);
    page->Load_Thumb_Scans();
    ASSERT_TRUE(page->Select_Thumb_Scans(0));
    ASSERT_FALSE(preview()->picture().isNull());

    // The same index succeeded just before, so the false result and the emptied preview come from
    // hiding the window.
    window->hide();
    EXPECT_FALSE(page->Select_Thumb_Scans(0));
    EXPECT_TRUE(preview()->picture().isNull());
}

TEST_F(ScanPageTest, AScanThatIsNotAPictureRaisesAndLeavesThePreviewEmpty)
{
    writeScan("scan0001.jpg", {80, 60}, Qt::red);
    QFile broken(scanPath("scan0002.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    page->Load_Thumb_Scans();
    // Puts a picture in the preview first; otherwise its being empty after the exception would
    // prove nothing.
    page->Select_Thumb_Scans(0);

    // The exception also shows that the broken file has a tile, since an index without one returns
    // true and does not throw.
    EXPECT_THROW(page->Select_Thumb_Scans(1), VlError);
    EXPECT_TRUE(preview()->picture().isNull());
}

TEST_F(ScanPageTest, DeletingTheLastScanLeavesAnEmptyStripAndPreview)
{
    writeScan("scan0001.jpg", {80, 60}, Qt::red);
    page->Load_Thumb_Scans();
    page->Select_Thumb_Scans(0);
    // The answer has to be queued before deleteSelected() asks for it; allAnswersUsed() then shows
    // that the question was really put.
    t.dialogs->answerYesNo(true);

    page->strip().deleteSelected();

    EXPECT_TRUE(t.dialogs->allAnswersUsed());
    EXPECT_FALSE(QFile::exists(scanPath("scan0001.jpg")));
    EXPECT_EQ(page->strip().tileCount(), 0);
    EXPECT_EQ(page->strip().selectedIndex(), -1);
    EXPECT_TRUE(preview()->picture().isNull());
}

TEST_F(ScanPageTest, FullWindowModeFillsTheWindowAndCarriesTheScanButtons)
{
    const auto normal = places();
    EXPECT_EQ(normal.at("Panel_3_Scan").geometry, QRect(0, 0, 675, 360));
    EXPECT_EQ(normal.at("Image_Thumb").geometry.size(), QSize(371, 303));
    EXPECT_EQ(normal.at("ScrollBox_Thumb_Scans").geometry.width(), 264);
    // QRect::right() is x + width - 1, hence the extra 1: a gap of 4 in a panel 675 wide puts it
    // at 670.
    EXPECT_EQ(normal.at("ScrollBox_Thumb_Scans").geometry.right(), 675 - 4 - 1);
    EXPECT_EQ(normal.at("ScrollBox_Thumb_Scans").geometry.height(), normal.at("Panel_Image").geometry.height());

    page->prepareForProject(true);
    ASSERT_TRUE(page->isFullWindow());
    EXPECT_EQ(scanPanel()->parentWidget(), window.get());

    // Checked at two window sizes: the parts follow the window.
    for (QSize size : {QSize(802, 599), QSize(1000, 700)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        const int statusTop = control("StatusBar1")->y();
        EXPECT_EQ(scanPanel()->geometry(), QRect(0, 0, size.width(), statusTop));
        const int buttonsTop = statusTop + control("btn_1_OrderSupplies")->y() - 493;
        // The buttons are listed from right to left, each 72 wide with a gap of 5. At width 802
        // the right edge starts at 792, so they stand at x = 720, 643, 566 and 489.
        int right = size.width() - 10;
        for (const char* name : {"btn_3_Next", "btn_3_Back", "btn_3_Options", "btn_3_Scan"}) {
            QWidget* button = control(name);
            EXPECT_EQ(button->parentWidget(), scanPanel()) << name;
            EXPECT_TRUE(button->isVisible()) << name;
            EXPECT_EQ(button->geometry(), QRect(right - 72, buttonsTop, 72, 22)) << name;
            right -= 72 + 5;
        }
        QWidget* image = control("Panel_Image");
        QWidget* strip = control("ScrollBox_Thumb_Scans");
        EXPECT_EQ(image->height(), statusTop - image->y() - 57 - 4);
        // At width 802 the strip starts at 802 - 4 - 264 = 534, and the image panel has to end 4
        // pixels before it, at 530.
        EXPECT_EQ(strip->geometry(), QRect(size.width() - 4 - 264, image->y(), 264, image->height()));
        EXPECT_EQ(image->x() + image->width() + 4, strip->x());
        // The preview is 28 pixels narrower and 8 lower than its panel, with the wider margin on
        // the right.
        EXPECT_EQ(preview()->geometry(), image->rect().adjusted(4, 4, -24, -4));
    }

    // The loop left the window at 1000x700; it is resized before the whole layout is compared.
    window->resize(802, 599);
    page->toggleFullWindow(false);
    EXPECT_FALSE(page->isFullWindow());
    EXPECT_EQ(places(), normal);
    // The argument names the wanted mode and does not flip the current one, so asking for the
    // normal layout twice must change nothing.
    page->toggleFullWindow(false);
    EXPECT_EQ(places(), normal);
}

TEST_F(ScanPageTest, TheFullscreenButtonSwitchesBetweenTheModes)
{
    const auto normal = places();
    QToolButton* button = nullptr;
    // The button is identified by its tooltip, looked for only inside the image panel.
    for (QToolButton* candidate : control("Panel_Image")->findChildren<QToolButton*>())
        if (candidate->toolTip() == "Fullscreen") button = candidate;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->geometry().right(), control("Panel_Image")->width() - 4 - 1);
    EXPECT_EQ(button->y(), 4);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(page->isFullWindow());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(page->isFullWindow());
    EXPECT_EQ(places(), normal);
}

// A message of another program may switch pages while the scan page fills the window.
TEST_F(ScanPageTest, LeavingTheScanPageAnyWayRestoresTheNormalLayout)
{
    const auto normal = places();
    window->showPage(page_names::kScan);
    page->prepareForProject(true);
    ASSERT_TRUE(page->isFullWindow());

    // Nothing calls toggleFullWindow() here: the page change alone has to bring the normal layout
    // back.
    window->showPage(page_names::kDownload);
    EXPECT_FALSE(page->isFullWindow());
    EXPECT_TRUE(control("btn_5_Close")->isVisible());
    // Place records visibility, which is false while another page is shown, so the snapshots are
    // comparable only back on the scan page.
    window->showPage(page_names::kScan);
    EXPECT_EQ(places(), normal);
}

// The New Tribute page prepares the scan page before showing it, and Back restores it before leaving.
TEST_F(ScanPageTest, FooterButtonsFollowThePageWhereverTheyStand)
{
    // Returns the names as one string, so a failure prints which buttons were visible; an empty
    // string means none.
    const auto visibleScanButtons = [this] {
        QStringList visible;
        for (const QString& name : kScanButtons)
            if (control(name)->isVisible()) visible << name;
        return visible.join(' ').toStdString();
    };
    window->showPage(page_names::kNewTribute);
    // Full-window mode is set while another page is shown, and the scan buttons must stay hidden
    // until the scan page itself appears.
    page->prepareForProject(true);
    EXPECT_EQ(visibleScanButtons(), "");

    window->showPage(page_names::kScan);
    EXPECT_EQ(visibleScanButtons(), kScanButtons.join(' ').toStdString());
    for (const QString& name : kScanButtons) EXPECT_EQ(control(name)->parentWidget(), scanPanel());

    page->toggleFullWindow(false);
    window->showPage(page_names::kNewTribute);
    EXPECT_EQ(visibleScanButtons(), "");
    EXPECT_TRUE(control("btn_2_Next")->isVisible());
}

TEST_F(ScanPageTest, PreparingForAProjectNamesItsFolderAndTheLowestFreeScanNumber)
{
    // 1, 2 and 4 are taken, so the gap at 3 is the expected number, not 5.
    for (const char* name : {"scan0001.jpg", "scan0002.jpg", "scan0004.jpg"}) writeScan(name, {8, 8}, Qt::gray);
    page->prepareForProject(false);
    // Only the folder's own name is shown, without the path before it or the trailing slash.
    EXPECT_EQ(control<QLabel>("Label_Dir")->text(), "Mary_Smith_2026_02_01");
    EXPECT_EQ(page->NextScanNumber, 3);
    EXPECT_FALSE(page->isFullWindow());

    // Without a project nothing is looked up on disk.
    projectFolder.clear();
    page->prepareForProject(false);
    EXPECT_EQ(control<QLabel>("Label_Dir")->text(), "");
    EXPECT_EQ(page->NextScanNumber, 1);
    EXPECT_EQ(page->scannedFolder(), "");
}

// Entering the page again while a batch is still being written: its pages keep their numbers, or a
// new page would be given one of them and its file would replace the earlier page's.
TEST_F(ScanPageTest, PagesStillBeingWrittenKeepTheirNumbers)
{
    writeScan("scan0001.jpg", {8, 8}, Qt::gray);
    QObject receiver;
    // One worker, busy with a large page: the pages behind it are not on disk yet either.
    ScanFileWriter writer{&receiver, [](const ScanFileWriter::Written&) {}, 1};
    // Lets the page count a number as taken while its file is still queued; the writer is asked by
    // the full path.
    page->beingWritten = [&writer](const QString& path) { return writer.isWriting(path); };
    QImage large(2550, 3300, QImage::Format_RGB32);  // a page at 300 dpi
    large.fill(Qt::darkCyan);
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::gray);
    writer.add({large, scanPath("scan0002.jpg"), {}, nullptr, {}});
    writer.add({small, scanPath("scan0003.jpg"), {}, nullptr, {}});
    writer.add({small, scanPath("scan0004.jpg"), {}, nullptr, {}});

    page->prepareForProject(false);
    // 1 is on disk and 2 to 4 are queued or written, so 5 is right however far the worker has got.
    EXPECT_EQ(page->NextScanNumber, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.pending() == 0; }, 60000));
    // From here the writer claims none of the numbers, and the same 5 has to come from the files
    // on disk.
    EXPECT_FALSE(writer.isWriting(scanPath("scan0004.jpg")));
    page->prepareForProject(false);
    EXPECT_EQ(page->NextScanNumber, 5);
}

// A full-size page is shown reduced to the widget, and a new picture replaces what was shown.
TEST(ScanPagePreviewTest, ShowsALargePageAndThenTheNextOne)
{
    // Needs no page or window, so it does without the fixture.
    ScanPagePreview preview(nullptr);
    preview.resize(200, 150);
    QImage page(2000, 1500, QImage::Format_RGB888);
    page.fill(Qt::red);
    // Three bytes per pixel: the fill skips 1000 pixels and zeroes the other 1000 of each
    // 2000-pixel row.
    for (int y = 0; y < page.height(); ++y) std::fill_n(page.scanLine(y) + 3 * 1000, 3 * 1000, uchar(0));  // right half black
    preview.setPicture(page);
    QImage shown = preview.grab().toImage();
    // The page is reduced by exactly 10, so x = 50 shows column 500, in the red half, and x = 150
    // column 1500, in the black one. Both lie far from the edge at 100, where scaling may blend
    // the colours.
    EXPECT_EQ(shown.pixelColor(50, 75), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(150, 75), QColor(Qt::black));

    // Same size and format as the first page, so a scaled copy kept by size alone would still show
    // red here.
    QImage next(2000, 1500, QImage::Format_RGB888);
    next.fill(Qt::blue);
    preview.setPicture(next);
    shown = preview.grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 75), QColor(Qt::blue));
}

} // namespace
