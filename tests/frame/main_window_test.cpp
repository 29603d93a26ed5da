/*
 * Drives a real TfMain through its pages, footer buttons, link pictures, password dialog, incoming
 * messages and status bar. The fixture builds the window on a context whose shell, sounds and
 * dialogs are recorded, so a test sends synthetic input and then reads the recordings, the journal
 * or the widgets. Routines are looked up by name, and a test can put a recorder under a name to
 * see what a message or a show would start. Tests about the first show or the opening position
 * build a second window, because SetUp has already shown the fixture's.
 */
#include "frame/main_window.h"
#include "frame/program_services.h"

#include "support/window_test_support.h"

#include "support/test_context.h"

#include "artwork_writer.h"
#include "frame/admin_dialog.h"
#include "base/app_context.h"
#include "frame/hint_display.h"
#include "gui/image_button.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"

#include <QDialog>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// Member order matters here. The context needs env, the picture store reads the folder that
// writeArtwork has just filled, and window borrows the context, the pictures and the scanner.
// Being declared after them, window is also destroyed before them.
struct MainWindowTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    SoundCounter sounds;
    // The result is kept in a member because a gtest assertion cannot end the test from an
    // initializer; SetUp checks it before any window is built.
    bool artworkWritten = artwork::writeArtwork(env.appDir());
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> window;
    QStringList routinesRun;

    void SetUp() override
    {
        ASSERT_TRUE(artworkWritten);
        sounds.install(*t);
        t->settings.ServiceSiteName = "Vellora Online";
        t->install.demoPageUrl = "http://site.test/demo";
        t->install.headerLinkUrl = "http://site.test/header";
        t->install.footerLinkUrl = "http://site.test/home";
        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        window->show();
    }
    // Looks a child up by object name and by type, so the right name with the wrong T also yields
    // null. The expectation records the failure without stopping the test, and callers use the
    // pointer at once, so they must pass names that exist.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // Asks isVisibleTo(window) rather than isVisible(), so the answer depends on the page's choice
    // of buttons and not on whether the window itself is on screen.
    QStringList visibleFooterButtons() const
    {
        QStringList visible;
        for (const QString& name : allFooterButtons())
            if (control(name)->isVisibleTo(window.get())) visible << name;
        return visible;
    }
    // The lambda copies name because the window keeps it after this call returns, when a QString
    // made from a literal argument is already gone.
    void recordRoutine(const QString& name)
    {
        window->setRoutine(name, [this, name] { routinesRun << name; });
    }
    QByteArray journal() const
    {
        QFile f(env.appDir() + "events.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Takes a copy so it can sort in place. Visible buttons are gathered in allFooterButtons() order
// and the expected ones run from right to left, so both sides are sorted before they are compared.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST_F(MainWindowTest, OnlyTheActivePagesFooterButtonsShowAfterEveryChange)
{
    EXPECT_EQ(window->activePageName(), "TabSh_1_Start");
    EXPECT_EQ(sorted(visibleFooterButtons()), sorted({"btn_1_OrderSupplies", "btn_1_Demo", "btn_1_Options"}));
    // Goes through every ordered pair of pages, a page followed by itself included, so a button
    // left showing by one particular predecessor is caught.
    for (const QString& from : allPages()) {
        for (const QString& to : allPages()) {
            window->showPage(from);
            window->showPage(to);
            EXPECT_EQ(sorted(visibleFooterButtons()), sorted(footerButtonsRightToLeft(to)))
                << from.toStdString() << " -> " << to.toStdString();
        }
    }
}

TEST_F(MainWindowTest, FooterButtonsMoveAlongTheNavigationUntilThePagesTakeThemOver)
{
    // Each row sets its own page first, so no row relies on where the click before it ended.
    const struct {
        const char* page;
        const char* button;
        const char* target;
    } moves[] = {
        {"TabSh_1_Start", "btn_1_NewTribute", "TabSh_2_NewTribute"},
        {"TabSh_1_Start", "btn_1_Burn", "TabSh_5_Download"},
        {"TabSh_1_Start", "btn_1_OrderSupplies", "TabSh_7_OrderSuplies"},
        {"TabSh_2_NewTribute", "btn_2_Next", "TabSh_3_Scan"},
        {"TabSh_2_NewTribute", "btn_2_Cancel", "TabSh_1_Start"},
        {"TabSh_3_Scan", "btn_3_Next", "TabSh_4_Upload"},
        {"TabSh_3_Scan", "btn_3_Back", "TabSh_2_NewTribute"},
        {"TabSh_4_Upload", "btn_4_Back", "TabSh_3_Scan"},
        {"TabSh_4_Upload", "btn_4_Finish", "TabSh_1_Start"},
        {"TabSh_5_Download", "btn_5_Close", "TabSh_1_Start"},
        {"TabSh_7_OrderSuplies", "btn_7_Next", "TabSh_8_OrderSubmit"},
        {"TabSh_7_OrderSuplies", "btn_7_Cancel", "TabSh_1_Start"},
        {"TabSh_8_OrderSubmit", "btn_8_Back", "TabSh_7_OrderSuplies"},
        {"TabSh_8_OrderSubmit", "btn_8_Submit", "TabSh_1_Start"},
    };
    for (const auto& move : moves) {
        window->showPage(move.page);
        QTest::mouseClick(control<ImageButton>(move.button), Qt::LeftButton);
        EXPECT_EQ(window->activePageName(), move.target) << move.button;
    }
    // The start page's link labels do what their buttons do.
    window->showPage("TabSh_1_Start");
    QTest::mouseClick(control("lbl_1_Print"), Qt::LeftButton);
    EXPECT_EQ(window->activePageName(), "TabSh_5_Download");
}

TEST_F(MainWindowTest, ThePanelKeepsItsSizeAndIsCentredWithIntegerDivision)
{
    // The height of the status bar depends on style and font, so it is measured and the expected
    // tops are computed from it.
    const int statusHeight = control<QStatusBar>("StatusBar1")->height();
    ASSERT_GT(statusHeight, 0);
    window->resize(800, 500);
    QWidget* panel = control("panel_Form");
    EXPECT_EQ(panel->size(), QSize(674, 493));
    // The left edge is (800 - 674) / 2 = 63. The bar's height is taken off before halving: with a
    // bar 22 pixels high the top is (500 - 493 - 22) / 2 = -15 / 2 = -7, which puts the panel's
    // upper edge outside the window.
    EXPECT_EQ(panel->pos(), QPoint(63, (500 - 493 - statusHeight) / 2));
    EXPECT_LT(panel->y(), 0);

    // Smaller than the panel: the left becomes negative, rounded toward zero.
    window->setMinimumSize(0, 0);
    // Qt does not resize a widget below its minimum size, hence the minimum of zero beforehand.
    // The odd width shows the rounding: (601 - 674) / 2 is -73 / 2 = -36, where rounding down
    // would give -37.
    window->resize(601, 400);
    EXPECT_EQ(panel->pos(), QPoint(-36, (400 - 493 - statusHeight) / 2));
    EXPECT_EQ(panel->size(), QSize(674, 493));

    // The start page and the footer row.
    const struct {
        const char* name;
        QPoint pos;
    } places[] = {
        {"btn_1_NewTribute", {236, 101}}, {"btn_1_Burn", {236, 157}},     {"btn_1_Print", {236, 213}},
        {"lbl_1_NewTribute", {303, 111}}, {"lbl_1_Print", {303, 223}},     {"btn_1_Options", {593, 453}},
        {"btn_1_Demo", {516, 453}},       {"btn_1_OrderSupplies", {393, 453}}, {"btn_3_Scan", {362, 453}},
        {"btn_8_Submit", {547, 453}},     {"btn_8_Back", {470, 453}},
    };
    for (const auto& place : places) EXPECT_EQ(control(place.name)->pos(), place.pos) << place.name;
    // This width fits the row's spacing: 393 + 118 = 511, which leaves 5 pixels before btn_1_Demo
    // at 516.
    EXPECT_EQ(control("btn_1_OrderSupplies")->width(), 118);
}

TEST_F(MainWindowTest, HeaderAndFooterOpenTheirPagesOnlyInsideTheirLinkZones)
{
    // The fraction is a share of the picture's width, and a null page means the click must open
    // nothing. The two zones differ: 0.355 lies inside the header's and outside the footer's, and
    // the footer's zone does not reach its left edge either.
    const struct {
        const char* picture;
        double fraction;
        const char* opened;
    } clicks[] = {
        {"Image_Header", 0.30, "http://site.test/header"}, {"Image_Header", 0.40, nullptr},
        {"Image_Header", 0.355, "http://site.test/header"}, {"Image_Footer", 0.34, "http://site.test/home"},
        {"Image_Footer", 0.355, nullptr},                   {"Image_Footer", 0.0, nullptr},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(std::string(click.picture) + " at " + std::to_string(click.fraction));
        shell.opened.clear();
        auto* picture = control<QLabel>(click.picture);
        // The cast cuts the fraction off: on a label 610 pixels wide, 0.355 gives 216.55 and so
        // pixel 216.
        const QPoint at(int(picture->width() * click.fraction), picture->height() / 2);
        // The move is sent straight to the label, so the test does not depend on the real pointer.
        // It comes before the click because the cursor shape is expected to follow from the move
        // alone.
        QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        EXPECT_EQ(picture->cursor().shape(), click.opened ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QTest::mouseClick(picture, Qt::LeftButton, {}, at);
        EXPECT_EQ(shell.opened, click.opened ? QStringList{click.opened} : QStringList());
    }
    QTest::mouseClick(control<ImageButton>("btn_1_Demo"), Qt::LeftButton);
    // The last row opened nothing, so the list was still empty and now holds the demo page alone.
    // The single click sound is this button's; the clicks on the pictures made none.
    EXPECT_EQ(shell.opened, QStringList{"http://site.test/demo"});
    EXPECT_EQ(sounds.clicks, 1);
}

TEST_F(MainWindowTest, TheMouseOverAButtonShowsItsHoverPictureAndPlaysTheMouseSound)
{
    window->showPage("TabSh_3_Scan");
    auto* next = control<ImageButton>("btn_3_Next");
    EXPECT_EQ(next->pictureNumber(), 16);
    // Entering changes picture 16 to 17 and plays one sound; leaving goes back to 16 and must
    // leave the sound count at 1. The same event object is sent again further down to a button
    // that is not in the window.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), next->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(next, &enter);
    EXPECT_EQ(next->pictureNumber(), 17);
    EXPECT_EQ(sounds.mouseOvers, 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(next, &leave);
    EXPECT_EQ(next->pictureNumber(), 16);
    EXPECT_EQ(sounds.mouseOvers, 1);

    // Without a picture file the button keeps what it shows.
    QFile::remove(env.appDir() + "artwork/button_9.png");
    PictureStore fresh(env.appDir());
    // The button rests on picture 8 and its hover picture would be 9, the file just removed, so it
    // has to stay on 8. Its store is created after the removal and so does not depend on what the
    // fixture's store has already read.
    ImageButton options("btn_2_Options", {72, 22}, fresh, nullptr);
    QCoreApplication::sendEvent(&options, &enter);
    EXPECT_EQ(options.pictureNumber(), 8);
}

TEST_F(MainWindowTest, OptionsWithoutAPasswordOpensTheSettingsAtOnce)
{
    QStringList dialogs;
    // The handler runs while the dialog is open, which makes it the place to check the job text;
    // after the click has returned, that text must be empty again.
    driveModals(*t, [&](QDialog& dialog) {
        dialogs << dialog.objectName();
        EXPECT_EQ(t->status.text(StatusBarTexts::CurrentJob), "Setting program options");
        QTest::mouseClick(dialog.findChild<QPushButton*>("JvSpeedButton2"), Qt::LeftButton);
    });
    window->showPage("TabSh_4_Upload");
    QTest::mouseClick(control<ImageButton>("btn_4_Options"), Qt::LeftButton);

    EXPECT_EQ(dialogs, QStringList{"fAdmin"});
    EXPECT_EQ(window->activePageName(), "TabSh_4_Upload");
    EXPECT_EQ(t->status.text(StatusBarTexts::CurrentJob), "");
    // Both records carry the same stamp because the test clock moves only when a test advances it.
    // The whole file is compared, so a further event would also fail here.
    EXPECT_EQ(journal(), "20260228130405678\r\n33;\r\n20260228130405678\r\n35;\r\n");
    EXPECT_EQ(sounds.clicks, 2) << "Options and Cancel";
}

TEST_F(MainWindowTest, AnAdminPasswordThatNoLongerOpensIsAskedForAndNoEmptyEntryPasses)
{
    // The flag is set while AdminPassword stays empty. An empty entry would equal that empty
    // password, so this state has to be told apart from having no password, where the settings
    // open at once.
    t->settings.AdminPasswordUnopenable = true;
    t->install.serviceCode = "#";
    QStringList dialogs;
    driveModals(*t, [&](QDialog& dialog) {
        dialogs << dialog.objectName();
        if (dialog.objectName() != "fPass") return;
        // The order is deliberate: the empty entry must leave the dialog open for the second one,
        // and "#", the service code, must close it.
        for (const char* typed : {"", "#"}) {
            auto* entry = dialog.findChild<QLineEdit*>("ePass");
            entry->clear();
            QTest::keyClicks(entry, typed);
            QTest::mouseClick(dialog.findChild<QPushButton*>("bOK"), Qt::LeftButton);
            EXPECT_EQ(dialog.isVisible(), *typed == '\0') << typed;
        }
        // Reached when neither entry was accepted; cancelling lets the test go on to the
        // comparison of dialog names.
        if (dialog.isVisible()) QTest::mouseClick(dialog.findChild<QPushButton*>("bCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(control<ImageButton>("btn_1_Options"), Qt::LeftButton);
    EXPECT_EQ(dialogs, QStringList({"fPass", "fAdmin"}));
}

TEST_F(MainWindowTest, OptionsWithAPasswordAsksForItOrTheServiceCode)
{
    t->settings.AdminPassword = "Secret";
    t->install.serviceCode = "#";
    // The first row covers wrong case, a missing last letter and an empty entry, and ends with
    // Cancel. The second shows that a refused entry leaves the dialog open for another try. An
    // accepted entry has to be the last in its row, since the loop goes on typing into the dialog
    // whatever OK did.
    const struct {
        QStringList entries;  // typed one after the other, each followed by OK; then Cancel
        bool settingsOpened;
    } cases[] = {
        {{"secret", "Secre", ""}, false},
        {{"wrong", "Secret"}, true},
        {{"#"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.join(",").toStdString());
        QStringList dialogs;
        driveModals(*t, [&](QDialog& dialog) {
            dialogs << dialog.objectName();
            // For the settings dialog the name is all that is needed: its appearance after fPass
            // proves that the entry was accepted.
            if (dialog.objectName() != "fPass") return;
            EXPECT_EQ(dialog.windowTitle(), "Confirm Password");
            auto* entry = dialog.findChild<QLineEdit*>("ePass");
            EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
            EXPECT_EQ(entry->text(), "");
            for (const QString& typed : c.entries) {
                entry->clear();
                QTest::keyClicks(entry, typed);
                QTest::mouseClick(dialog.findChild<QPushButton*>("bOK"), Qt::LeftButton);
            }
            if (dialog.isVisible()) QTest::mouseClick(dialog.findChild<QPushButton*>("bCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(control<ImageButton>("btn_1_Options"), Qt::LeftButton);
        EXPECT_EQ(dialogs, c.settingsOpened ? QStringList({"fPass", "fAdmin"}) : QStringList{"fPass"});
    }
    // A refused password brings up no message box, in any of the three cases.
    EXPECT_TRUE(t.dialogs->shown().empty());
}

TEST_F(MainWindowTest, MessagesBringTheWindowForwardAndActOnTheActivePage)
{
    // Recorders replace the real routines, which could change the page or open dialogs and so hide
    // what the message itself did.
    for (const char* routine : {"btn_1_NewTributeClick", "btn_1_BurnClick", "btn_1_PrintClick", "btn_3_ScanClick"})
        recordRoutine(routine);
    // VL depends on the page: Start gets the routine and the flag, NewTribute the flag alone, Scan
    // the routine alone, Download neither. The Burn and Print words start their routine from the
    // Start page and do nothing more than restore the window elsewhere.
    const struct {
        const char* page;
        const char* message;
        const char* routine;
        bool scanOnShow;
    } cases[] = {
        {"TabSh_1_Start", "VL", "btn_1_NewTributeClick", true},
        {"TabSh_2_NewTribute", "VL", nullptr, true},
        {"TabSh_3_Scan", "VL", "btn_3_ScanClick", false},
        {"TabSh_5_Download", "VL", nullptr, false},
        {"TabSh_1_Start", "VLTrayCalled", nullptr, false},
        {"TabSh_1_Start", "VLTrayCalled_Burn", "btn_1_BurnClick", false},
        {"TabSh_1_Start", "VLTrayCalled_Print", "btn_1_PrintClick", false},
        {"TabSh_4_Upload", "VLTrayCalled_Burn", nullptr, false},
        {"TabSh_8_OrderSubmit", "VLTrayCalled_Print", nullptr, false},
        {"TabSh_1_Start", "Unknown", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.message);
        window->showPage(c.page);
        window->ScanOnShow = false;
        routinesRun.clear();
        // Minimising first makes the restore visible. An unknown message must leave the window
        // minimised, and showNormal at the end of the loop brings it back for the next row.
        window->showMinimized();
        window->MainWindowProc(c.message);
        EXPECT_EQ(routinesRun, c.routine ? QStringList{c.routine} : QStringList());
        EXPECT_EQ(window->ScanOnShow, c.scanOnShow);
        EXPECT_EQ(window->activePageName(), c.page) << "the page itself does not change";
        EXPECT_EQ(window->isMinimized(), QString(c.message) == "Unknown");
        window->showNormal();
    }
}

TEST_F(MainWindowTest, OnlyTheFirstShowActsOnScanOnShow)
{
    TfMain fresh(*t, pictures, services.scanner());
    // The recorder and the flag must be in place before show(), because the routine starts during
    // that call.
    fresh.setRoutine(routine_names::kScanStart, [this] { routinesRun << routine_names::kScanStart; });
    fresh.ScanOnShow = true;
    fresh.show();
    EXPECT_EQ(routinesRun, QStringList{routine_names::kScanStart});
    EXPECT_FALSE(fresh.ScanOnShow);

    // A flag left over from a message starts nothing when the window comes back from the taskbar.
    fresh.ScanOnShow = true;
    fresh.showMinimized();
    fresh.showNormal();
    // A bare show event stands for the one a window system may send on restoring, without a hide
    // before it. Together with the minimise before it and the hide and show after it, three ways
    // of coming back must leave the count at 1.
    QShowEvent restored;
    QCoreApplication::sendEvent(&fresh, &restored);
    fresh.hide();
    fresh.show();
    EXPECT_EQ(routinesRun.size(), 1);
}

TEST_F(MainWindowTest, TheWindowOpensCentredOnThePrimaryScreenAndComesBackAsItWasBeforeMinimising)
{
    TfMain fresh(*t, pictures, services.scanner());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(fresh.size(), QSize(802, 599));
    // Halving odd sizes can move the centre by a pixel on each axis, and manhattanLength adds both
    // axes, hence the tolerance of 2.
    EXPECT_LE((fresh.geometry().center() - screen.center()).manhattanLength(), 2) << "centred";

    // The window system reports a minimised window as minimised only; a message brings it back maximised.
    fresh.showMaximized();
    // setWindowState replaces the whole set of flags, so the maximised flag is gone from the
    // window state and TfMain must have remembered it. Calling showMinimized here would not force
    // that.
    fresh.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(fresh.isMinimized());
    fresh.MainWindowProc("VLTrayCalled");
    EXPECT_FALSE(fresh.isMinimized());
    EXPECT_TRUE(fresh.isMaximized());

    fresh.showNormal();
    fresh.showMinimized();
    fresh.MainWindowProc("VLTrayCalled");
    // Activation may add WindowActive to the state, so it is masked out before the comparison. The
    // maximised state from the first half must not come back after showNormal.
    EXPECT_EQ(fresh.windowState() & ~Qt::WindowActive, Qt::WindowNoState) << "a normal window comes back normal";
}

TEST_F(MainWindowTest, TheStatusBarFollowsItsThreePanelsAndClosingRecordsEvent2)
{
    t->status.set(StatusBarTexts::LoginState, "logged in Vellora Online as rose");
    t->status.set(StatusBarTexts::Version, "version #3.21");
    EXPECT_EQ(control<QLabel>("StatusPanel1")->text(), "logged in Vellora Online as rose");
    EXPECT_EQ(control<QLabel>("StatusPanel1")->width(), 250);
    EXPECT_EQ(control<QLabel>("StatusPanel2")->text(), "version #3.21");
    QCoreApplication::processEvents();  // the status bar lays itself out again
    auto* version = control<QLabel>("StatusPanel2");
    EXPECT_GE(version->width(), 75);
    // The text is measured with the label's own font, so the check holds whatever fonts the
    // machine has; 75 is the least width for a shorter text.
    EXPECT_GE(version->width(), version->fontMetrics().horizontalAdvance(version->text())) << "never cut";
    window->close();
    EXPECT_EQ(journal(), "20260228130405678\r\n2;\r\n");
}

TEST_F(MainWindowTest, TheLongHelpTextsReplaceTheOwnHintsOfTheirControls)
{
    // hintTextFor gets a throwaway widget that has just a name and a tooltip, so the lookup is
    // tested without a window. A name with a long text loses its own hint, while btn_2_Next has
    // none and keeps "Go on".
    const auto hintOf = [](const char* name, const char* ownHint) {
        QWidget control;
        control.setObjectName(name);
        control.setToolTip(ownHint);
        return HintDisplay::hintTextFor(control);
    };
    EXPECT_EQ(hintOf("btn_5_Print2", "Print"),
              "#1 Open to the local machines completed tributes folder for the decease person you wish to create a "
              "tribute for and select the Artwork file.\r\n#2 Click on the Print button and then select the printer "
              "and number of copies desired.\r\n#3 Print artwork!");
    const QString download = hintOf("btn_5_Connect", "");
    EXPECT_EQ(download.count("\r\n"), 6);
    EXPECT_TRUE(download.contains("double click the deceased person\u2019s folder on your local machine.\r\n#4"));
    EXPECT_EQ(hintOf("btn_5_Download", ""), download);
    EXPECT_TRUE(hintOf("eCheckInterval", "").startsWith("\"Vellora Agent\" periodically checks"));
    EXPECT_EQ(hintOf("btn_2_Next", "Go on"), "Go on");
}

} // namespace
