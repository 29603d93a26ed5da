/*
 * Drives the scan page's routine against the software test scanner and checks what comes out:
 * files on disk, tiles, preview, journal and the state of the source. The fixture builds services,
 * window, page and operation in that order, and every scan goes through the operation installed on
 * the page. A scan is over in two steps: the acquisition reports its end through the event loop,
 * then the last pages finish being written, so tests wait for both before they look at the folder.
 * Tests that enable the feeder open the source themselves first.
 */
#include "scanning/scan_operation.h"

#include "scanning/capability_table.h"
#include "scanning/scan_file_naming.h"
#include "scanning/source_select_dialog.h"
#include "scanning/twain_component.h"

#include "support/event_records.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "base/event_codes.h"
#include "base/stamps.h"
#include "frame/admin_dialog.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "imaging/scan_page.h"
#include "imaging/scan_page_preview.h"
#include "imaging/thumb_strip.h"
#include "platform/vl_error.h"
#include "test_scanner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;
using twain::TwainComponent;

namespace {

// Members are built in the order they are declared and destroyed in reverse. Each initialiser here
// uses only members above it, and page and window go before the services and pictures they refer
// to. Keep that order when adding a member.
struct ScanOperationTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    // Written in an initialiser so that the files exist before the picture store below is built on
    // the same folder. The result is kept because an ASSERT cannot stand here; SetUp checks it.
    bool artworkWritten = artwork::writeArtwork(env.appDir());
    PictureStore pictures{env.appDir()};
    // The folders end in a slash because file names are simply appended to them.
    QString projectFolder = env.root() + "Tributes/Mary_Smith_2026_02_01/";
    QString scans = projectFolder + "Scanned_Photos/";
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> window;
    std::unique_ptr<ScanPage> page;
    // Not owned: the address of what installScanOperation returns.
    ScanOperation* operation = nullptr;

    // The settings name the test scanner, so an ordinary scan finds its source without asking the
    // user. UseScanDpi is off, which leaves the device at its own resolution.
    void SetUp() override
    {
        ASSERT_TRUE(artworkWritten);
        ASSERT_TRUE(QDir().mkpath(scans));
        ASSERT_TRUE(QDir().mkpath(env.appDir() + "Temp/Thumbs"));
        t->settings.ScanSourceName = kTestScannerModel;
        t->settings.UseScanDpi = false;
        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        // The page gets a function rather than a path, so it reads projectFolder at the time it
        // asks.
        page = std::make_unique<ScanPage>(*t, *window, [this] { return projectFolder; });
        operation = &installScanOperation(*t, *window, *page, twain());
        window->show();
        window->showPage(page_names::kScan);
    }

    TwainComponent& twain() const { return services.scanner(); }

    // Puts a small real JPEG in the folder as an earlier scan. A failed ASSERT in this and the
    // other void helpers leaves only the helper; the test itself goes on.
    void writeScan(const QString& name) const
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(scans + name, "JPEG"));
    }
    QStringList scanFiles() const { return QDir(scans).entryList(QDir::Files, QDir::Name); }

    // Runs the scan page's routine and waits until the acquisition has ended and its pages are written.
    void scan()
    {
        // The spy must exist before the routine runs, or an early end would be missed and the wait
        // would run out.
        QSignalSpy finished(&twain(), &TwainComponent::acquireFinished);
        ASSERT_TRUE(window->runRoutine(routine_names::kScanStart));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
        // The end of the acquisition does not mean the files are there; pages may still be in the
        // writer.
        waitForFiles();
    }
    void waitForFiles() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return operation->pagesBeingWritten() == 0; }, 10000));
    }
    // A capability can be set only on an open source, hence the fixed order: library, source
    // manager, source, then the feeder. The scan that follows finds the source already open with
    // the feeder chosen.
    void useFeeder(int source)
    {
        ASSERT_TRUE(twain().LoadLibrary());
        ASSERT_TRUE(twain().LoadSourceManager());
        ASSERT_TRUE(twain().OpenSource(source));
        ASSERT_EQ(twain().SetOneValue(source, twain::cap::FeederEnabled, twain::TwValue::ofInteger(twain::ItemType::Bool, 1)),
                  twain::CapResult::Success);
    }
    ScanPagePreview* preview() const { return window->findChild<ScanPagePreview*>("Image_Thumb"); }
};

TEST_F(ScanOperationTest, EachPageTakesTheNextFreeNumberAndBecomesTheSelectedTile)
{
    writeScan("scan0001.jpg");
    writeScan("scan0003.jpg");
    page->prepareForProject(false);
    // Numbers 1 and 3 are on disk, so the gap at 2 is the next free one.
    ASSERT_EQ(page->NextScanNumber, 2);

    // Each new page is the selected tile and the preview, wherever its name sorts.
    const QString stamped = "scan0003_" + UniqueStamp(*t.clock) + ".jpg";
    // The index is the place of the name in the sorted strip. The first scan fills the gap: 0001,
    // 0002, 0003 gives index 1. The second has number 3, which is taken, so it gets a stamp; '.'
    // sorts before '_', which puts it behind scan0003.jpg at index 3. The third is scan0004.jpg at
    // index 4.
    const struct {
        int selected;
        QString name;
    } expected[] = {{1, "scan0002.jpg"}, {3, stamped}, {4, "scan0004.jpg"}};
    for (const auto& e : expected) {
        scan();
        EXPECT_EQ(page->strip().selectedIndex(), e.selected);
        EXPECT_EQ(page->strip().fileName(e.selected), e.name);
        EXPECT_FALSE(preview()->picture().isNull());
    }
    EXPECT_EQ(scanFiles(), QStringList({"scan0001.jpg", "scan0002.jpg", "scan0003.jpg", stamped, "scan0004.jpg"}));
    EXPECT_EQ(page->NextScanNumber, 5);
    ASSERT_EQ(page->strip().tileCount(), 5);
    EXPECT_EQ(page->strip().selectedIndex(), 4);
    EXPECT_EQ(page->strip().fileName(4), "scan0004.jpg");
    // The size of the page as the device delivers it, so the preview shows the scan itself and not
    // a reduced tile.
    EXPECT_EQ(preview()->picture().size(), QSize(78, 59));
    EXPECT_EQ(journalEvents(env), QList<Event>({Event::ScanStarted, Event::ScannedImageArrived, Event::ScanStarted,
                                                Event::ScannedImageArrived, Event::ScanStarted,
                                                Event::ScannedImageArrived}));
    EXPECT_TRUE(twain().SourceOpen(operation->currentSource())) << "the source stays open for the next scan";
    EXPECT_TRUE(t.dialogs->shown().empty());
}

// A page being written holds its name like a file on disk: a later page with its number gets a stamped
// name instead of replacing it.
TEST_F(ScanOperationTest, ANameBeingWrittenIsTakenLikeAFileOnDisk)
{
    writeScan("scan0001.jpg");
    // Plays a page that has its name but is not on disk yet.
    const ScanBeingWritten writing = [this](const QString& path) { return path == scans + "scan0002.jpg"; };
    const QString stamp = "_" + UniqueStamp(*t.clock) + ".jpg";
    // Number 1 is taken on disk and number 2 only by the writer, and both get the stamp. Number 3
    // is free in both places and keeps the plain name.
    EXPECT_EQ(newScanFileName(scans, 1, *t.clock, writing), "scan0001" + stamp);
    EXPECT_EQ(newScanFileName(scans, 2, *t.clock, writing), "scan0002" + stamp);
    EXPECT_EQ(newScanFileName(scans, 3, *t.clock, writing), "scan0003.jpg");
    ASSERT_TRUE(page->beingWritten) << "the operation tells the page what it writes";
    // A finished file is not being written; the naming function looks at the disk separately.
    EXPECT_FALSE(page->beingWritten(scans + "scan0001.jpg"));
}

TEST_F(ScanOperationTest, AFeederBatchGivesAFileForEveryPageAndSelectsTheLast)
{
    page->prepareForProject(false);
    useFeeder(0);
    scan();
    QStringList expected;
    // Four digits filled with zeros: 7 gives scan0007.jpg. The test feeder holds ten sheets.
    for (int n = 1; n <= 10; ++n) expected << QStringLiteral("scan%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(scanFiles(), expected);
    EXPECT_EQ(page->strip().tileCount(), 10);
    EXPECT_EQ(page->strip().selectedIndex(), 9);
    EXPECT_EQ(t->status.text(StatusBarTexts::CurrentJob), QString()) << "the progress line is gone at the end";
    EXPECT_FALSE(twain().SourceEnabled(0));
}

TEST_F(ScanOperationTest, LeavingTheScanPageDropsTheNextPageAndClosesTheSource)
{
    page->prepareForProject(false);
    useFeeder(0);
    // After the first page is saved the user goes back.
    QObject::connect(&twain(), &TwainComponent::pageAcquired, window.get(),
                     [this] { window->showPage(page_names::kNewTribute); });
    ASSERT_TRUE(window->runRoutine(routine_names::kScanStart));
    // Waits for the source to close and not for acquireFinished, since a batch cut off by a close
    // does not report a finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !twain().SourceOpen(0); }, 10000));
    EXPECT_FALSE(twain().acquiring());
    // The close waited for the scanner's thread: whatever it still posted is delivered now, and dropped.
    QCoreApplication::sendPostedEvents();
    // The first page was accepted before the user left, so its write is still completed.
    waitForFiles();
    EXPECT_EQ(scanFiles(), QStringList{"scan0001.jpg"});
}

TEST_F(ScanOperationTest, WithoutTheSavedScannerTheUserChoosesOneOrNone)
{
    page->prepareForProject(false);
    t->settings.ScanSourceName = "A scanner that is not here";
    int dialogs = 0;
    QStringList listed;
    bool choose = true;
    // The handler runs for each modal dialog and adds to listed, so listed is compared before the
    // second scan adds its rows.
    driveModals(*t, [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("SourceList");
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        if (!choose) return;
        list->setCurrentRow(1);
        dialog.findChild<QAbstractButton*>("btn_Select")->click();
    }, &dialogs);

    scan();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(listed, QStringList({kTestScannerModel, kTestScannerModel}));
    // Both rows carry the same text; only the index shows that the second one was taken.
    EXPECT_EQ(operation->currentSource(), 1);
    EXPECT_EQ(scanFiles(), QStringList{"scan0001.jpg"});

    // Cancelled: the scan ends without a word.
    choose = false;
    ASSERT_TRUE(window->runRoutine(routine_names::kScanStart));  // the choice runs before it returns
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(scanFiles(), QStringList{"scan0001.jpg"});
    EXPECT_TRUE(t.dialogs->shown().empty());
}

TEST_F(ScanOperationTest, TheScannersOwnDialogScansUntilItIsClosed)
{
    page->prepareForProject(false);
    t->settings.ShowTwainSource = true;
    ASSERT_TRUE(window->runRoutine(routine_names::kScanStart));
    auto* dialog = window->findChild<QDialog*>("SourceDialog");
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_TRUE(twain().indicators(operation->currentSource())) << "the source shows its progress";
    EXPECT_TRUE(dialog->findChild<QWidget*>("resolution")) << "a control per option";

    QSignalSpy finished(&twain(), &TwainComponent::acquireFinished);
    // The spy keeps counting over both clicks, so the wait is for i signals in all.
    for (int i = 1; i <= 2; ++i) {
        dialog->findChild<QAbstractButton*>("btn_SourceScan")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == i; }, 10000));
    }
    waitForFiles();
    EXPECT_EQ(scanFiles(), QStringList({"scan0001.jpg", "scan0002.jpg"}));
    EXPECT_TRUE(twain().SourceEnabled(operation->currentSource())) << "enabled until the dialog closes";

    dialog->findChild<QAbstractButton*>("btn_SourceClose")->click();
    EXPECT_FALSE(twain().SourceOpen(operation->currentSource())) << "closing the dialog closes the source";
}

TEST_F(ScanOperationTest, AScannerEventOnTheScanPageStartsAScan)
{
    page->prepareForProject(false);
    QSignalSpy finished(&twain(), &TwainComponent::acquireFinished);
    // The event goes straight to the window's procedure; the scan routine is not called from here.
    window->MainWindowProc("VL");
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    waitForFiles();
    EXPECT_EQ(scanFiles(), QStringList{"scan0001.jpg"});
}

// A second click, or a scanner's button, while the first click waits for the device starts nothing.
TEST_F(ScanOperationTest, AScanRequestedWhileAScanStartsIsIgnored)
{
    page->prepareForProject(false);
    QSignalSpy finished(&twain(), &TwainComponent::acquireFinished);
    // The timer can fire only when an event loop runs, which happens inside the routine below
    // while it waits for the device. That puts the second request in the middle of the first.
    QTimer::singleShot(0, window.get(), [this] { window->runRoutine(routine_names::kScanStart); });
    ASSERT_TRUE(window->runRoutine(routine_names::kScanStart));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    // Gives a second scan, had one been started, time to leave a file or a journal entry.
    QTest::qWait(100);
    waitForFiles();
    EXPECT_EQ(scanFiles(), QStringList{"scan0001.jpg"});
    EXPECT_EQ(journalEvents(env), QList<Event>({Event::ScanStarted, Event::ScannedImageArrived}));
    EXPECT_TRUE(t.dialogs->shown().empty());
}

TEST_F(ScanOperationTest, WithoutTheScannerLibraryTheScanRaisesAnError)
{
    TwainComponent missing(twain::vlApplicationIdentity(QString()), "/nonexistent/libsane.so.1");
    // A second operation on the same window and page. Its click handler is called directly,
    // because the window's routine belongs to the installed operation.
    ScanOperation withoutLibrary(*t, *window, *page, missing);
    try {
        withoutLibrary.btn_3_ScanClick();
        FAIL() << "no error raised";
    } catch (const VlError& e) {
        EXPECT_EQ(e.message(), "Twain library could not be loaded!\r\nPerhaps another application is using it!");
    }
    // The library is tried before the start of a scan is recorded.
    EXPECT_TRUE(journalEvents(env).isEmpty());
}

} // namespace
