/*
 * Drives the settings dialog through its named controls and checks what reaches the in-memory
 * settings, the disk, the journal, the registry and the service. The fixture stores known values,
 * fills the dialog from them and shows it; a test then edits boxes and presses OK (JvSpeedButton1)
 * or Cancel (JvSpeedButton2). OK checks the folder and the name, refuses number boxes it cannot
 * parse, and then stores, writes and contacts the service. Both buttons hide the dialog when they
 * succeed, so a test that goes on using it usually calls fillControls() and show() again.
 */
#include "frame/admin_dialog.h"
#include "frame/program_services.h"
#include "frame/password_check.h"

#include "support/autostart_entry.h"
#include "support/window_test_support.h"

#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/app_context.h"
#include "gui/picture_store.h"
#include "base/settings_store.h"
#include "platform/vl_error.h"
#include "support/raw_http_server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

// Member order matters: the context is built on the environment and the services on the context,
// while the dialog comes last. Destruction runs in reverse, so the dialog goes before the
// pictures, scanner and context it was given.
struct AdminDialogTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    SoundCounter sounds;
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfAdmin> admin;

    void SetUp() override
    {
        sounds.install(*t);
        t->settings.ServiceSiteName = "Vellora Online";
        // Nothing listens on this port, so an OK that contacts the service fails to connect unless
        // the test sets another address. Tests that need a working service overwrite it with the
        // fixture's address.
        t->settings.ServiceBaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(RawHttpServer::closedPort());
        t->settings.FuneralHomeName = "Stored Home";
        t->settings.DefaultFolder = env.root() + "Stored/";
        t->settings.CheckInterval = 5;
        t->settings.LaunchAgent = false;
        admin = std::make_unique<TfAdmin>(*t, pictures, services.scanner(), nullptr);
        // The settings above must be in place before this call, because it copies them into the
        // controls. Changing a setting afterwards does not show until the next fillControls().
        admin->fillControls();
        admin->show();
    }
    // findChild() gives null for an unknown name, and the callers use the result directly, so the
    // name must be exactly the control's object name.
    QLineEdit* edit(const char* name) const { return admin->findChild<QLineEdit*>(name); }
    QCheckBox* box(const char* name) const { return admin->findChild<QCheckBox*>(name); }
    void click(const char* button) const { QTest::mouseClick(admin->findChild<QPushButton*>(button), Qt::LeftButton); }
    // Sends real key presses, so the text passes through the box's own input limits as a user's
    // would. The box is cleared first, since the keys would otherwise add to the stored text: "7"
    // typed into "5" would not give "7".
    void type(const char* name, const QString& text) const
    {
        edit(name)->clear();
        QTest::keyClicks(edit(name), text);
    }
    // SetUp() does not save, so the presence of this file shows that the settings were written
    // during the test.
    bool configWritten() const { return QFile::exists(env.appDir() + "vl.cfg"); }
    // A missing journal reads as empty, so comparing with "" covers both "never created" and
    // "nothing recorded".
    QByteArray journal() const
    {
        QFile f(env.appDir() + "events.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AdminDialogTest, OpenShowsTheSettingsAndTheAgentFlagsAsTheStoreHasThemNow)
{
    EXPECT_EQ(admin->windowTitle(), "Settings");
    EXPECT_EQ(admin->size(), QSize(594, 468));
    EXPECT_EQ(edit("eFuneralHomeName")->text(), "Stored Home");
    EXPECT_EQ(edit("eCheckInterval")->text(), "5");
    EXPECT_EQ(edit("eAdminPass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("eFuneralZip")->maxLength(), 5);
    EXPECT_TRUE(box("chb_AutostartAgent")->isChecked()) << "written as the default when absent";
    // Only a failing device query shows "   no sound card   "; a machine without devices lists none.
    auto* devices = admin->findChild<QComboBox*>("cb_AudioDevices");
    EXPECT_EQ(devices->count(), QMediaDevices::audioOutputs().size());
    // An empty combo box has the index -1, so the check holds on machines with and without audio
    // devices.
    EXPECT_EQ(devices->currentIndex(), devices->count() > 0 ? 0 : -1);

    // The agent switched automatic downloads off meanwhile.
    t->registry.openKey(store_keys::kProductKey).writeBool("AutoDownload", false);
    // The flag was changed in the registry only. Filling the dialog has to read it again and bring
    // the in-memory setting up to date as well, or a later OK would write the old value back over
    // the agent's change.
    admin->fillControls();
    EXPECT_FALSE(box("chb_AutoDownload")->isChecked());
    EXPECT_FALSE(t->settings.AutoDownload);
}

TEST_F(AdminDialogTest, OkChecksTheFolderThenTheNameAndStoresNothingWhenOneIsMissing)
{
    // The middle case lacks both values and expects only the folder message, which fixes the order
    // of the two checks and shows that the first failure ends OK.
    const struct {
        const char* folder;
        const char* name;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "Rose & Sons", "Select folder!", "eDefaultFolder"},
        {"", "", "Select folder!", "eDefaultFolder"},
        {"/tmp/somewhere", "", "Please enter a name!", "eFuneralHomeName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages accumulate in the recorder; without clearing, the second case would see two
        // texts instead of its own one.
        t.dialogs->clear();
        edit("eDefaultFolder")->setText(c.folder);
        edit("eFuneralHomeName")->setText(c.name);
        click("JvSpeedButton1");
        EXPECT_EQ(t.dialogs->texts(), QStringList{c.message});
        EXPECT_EQ(admin->focusWidget(), edit(c.focus));
        EXPECT_TRUE(admin->isVisible());
        EXPECT_EQ(t->settings.FuneralHomeName, "Stored Home");
        EXPECT_FALSE(configWritten());
    }
}

TEST_F(AdminDialogTest, OkOfflineStoresEverythingLocallyWithTheFolderCreated)
{
    type("eFuneralHomeName", "Rose & Sons");
    type("eFuneralCity", "Salem");
    type("eAdminPass", "Secret");
    // Neither level exists yet, so OK has to create the parent folder too. The path is typed
    // without a closing slash and is expected back with one: ".../Tributes/2026" is stored as
    // ".../Tributes/2026/".
    const QString typedFolder = env.root() + "Tributes/2026";
    edit("eDefaultFolder")->setText(typedFolder);
    type("eCheckInterval", "7");
    box("chb_Maximized")->setChecked(false);

    click("JvSpeedButton1");

    EXPECT_FALSE(admin->isVisible());
    EXPECT_EQ(admin->result(), QDialog::Accepted);
    EXPECT_EQ(t->settings.DefaultFolder, typedFolder + "/");
    EXPECT_TRUE(QDir(typedFolder).exists());
    EXPECT_EQ(t->settings.FuneralHomeCity, "Salem");
    EXPECT_EQ(t->settings.CheckInterval, 7);
    EXPECT_FALSE(t->settings.StartMaximized);

    // Written to disk, then the service could not be reached.
    AppContext reread;
    // A second context loads the settings from disk, so values that were changed only in the first
    // context's memory cannot satisfy the checks below.
    reread.executableDir = env.appDir();
    reread.install.serviceBaseUrl = t->settings.ServiceBaseUrl;
    recordShell(reread);
    InitSettings(reread);
    EXPECT_EQ(reread.settings.FuneralHomeName, "Rose & Sons");
    EXPECT_EQ(reread.settings.AdminPassword, "Secret");
    EXPECT_EQ(reread.settings.DefaultFolder, typedFolder + "/");
    const QStringList shown = t.dialogs->texts();
    // Stops the test here if the count differs, because the next lines index both entries.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("Login to Vellora Online failed!\r\nConnection could not be establshed!"));
    EXPECT_EQ(shown[1], "Not connected to Vellora Online!\r\nChanges will be saved locally!");
    EXPECT_TRUE(journal().endsWith("34;\r\n")) << journal().toStdString();
}

TEST_F(AdminDialogTest, OkSendsTheFuneralHomesDetailsToTheService)
{
    RefServiceFixture service;
    const RefAccount rose = sampleAccount("rose");
    service.addAccount(rose);
    t->settings.ServiceBaseUrl = service.baseUrl();
    t->session.UserName = "rose";
    t->session.UserPassword = rose.password;
    type("eFuneralHomeName", "Rose & Sons");
    // Nine digits are typed into a box limited to five, so "973011234" becomes "97301" before OK
    // reads it.
    type("eFuneralZip", "973011234");
    edit("eDefaultFolder")->setText(env.root() + "Tributes");

    click("JvSpeedButton1");

    // With the service reachable, neither the login failure nor the "saved locally" notice of the
    // offline case may appear.
    EXPECT_TRUE(t.dialogs->texts().isEmpty()) << t.dialogs->texts().join(" | ").toStdString();
    const QString shown = service.show("rose");
    EXPECT_TRUE(shown.contains("  name_of_funeral: Rose & Sons\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("  zip: 97301\n")) << "the zip box takes five characters";
}

// The key file was lost: the stored admin password no longer opens. It is no empty password: only the
// account's service password (or the service code) opens the settings, and it stays stored until a
// new one is set.
TEST_F(AdminDialogTest, AnAdminPasswordThatNoLongerOpensLetsOnlyTheServicePasswordIn)
{
    RefServiceFixture service;
    const RefAccount rose = sampleAccount("rose");
    service.addAccount(rose);
    t->install.serviceBaseUrl = service.baseUrl();
    t->install.serviceCode = "#";
    t->session.UserName = "rose";
    t->settings.AdminPassword = "Secret";
    SaveSettings(*t);
    // The password was saved while the key still existed; removing the key afterwards leaves a
    // stored value that the next load cannot open. Deleting it before the save would not produce
    // this state.
    ASSERT_TRUE(QFile::remove(env.configHome() + "machine.key"));
    InitSettings(*t);
    ASSERT_TRUE(t->settings.AdminPasswordUnopenable);
    EXPECT_EQ(t->settings.AdminPassword, "");

    // A marker text: checking a password may contact the service, but it must not overwrite the
    // login state shown to the user.
    t->status.set(StatusBarTexts::LoginState, "logged in before");
    const struct {
        QString entry;
        bool accepted;
    } cases[] = {{"", false}, {"Secret", false}, {"wrong", false}, {rose.password, true}, {"#", true}};
    // The empty entry matters most. The in-memory password is "" here, so a plain comparison would
    // accept it; the unopenable flag has to rule that out. The old password "Secret" is refused
    // too, as it can no longer be compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        EXPECT_EQ(adminPasswordAccepted(*t, c.entry), c.accepted);
    }
    EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "logged in before");
    EXPECT_TRUE(t.dialogs->texts().isEmpty()) << t.dialogs->texts().join(" | ").toStdString();

    // Saving (as the login does, or OK with the box left empty) keeps what is stored.
    SaveSettings(*t);
    admin->fillControls();
    EXPECT_EQ(edit("eAdminPass")->text(), "");
    click("JvSpeedButton1");
    // Loading again shows what is on disk. If OK had stored the empty box as a new password, the
    // flag would now be false.
    InitSettings(*t);
    EXPECT_TRUE(t->settings.AdminPasswordUnopenable);

    admin->fillControls();
    type("eAdminPass", "Fresh");
    click("JvSpeedButton1");
    InitSettings(*t);
    EXPECT_FALSE(t->settings.AdminPasswordUnopenable);
    EXPECT_EQ(t->settings.AdminPassword, "Fresh");
    EXPECT_TRUE(adminPasswordAccepted(*t, "Fresh"));
    // The service password was a way in only while the stored one could not be opened; once
    // "Fresh" is set it is refused.
    EXPECT_FALSE(adminPasswordAccepted(*t, rose.password));
}

// A number box that holds no number ends OK before anything is stored: neither the funeral home nor
// the scanner's boxes change in memory, nothing is journaled or written, and Cancel leaves it so.
TEST_F(AdminDialogTest, ANumberBoxThatHoldsNoNumberEndsOkWithNothingChanged)
{
    // The loop sets the box to the opposite of this value, so a wrongly stored tick is noticed
    // whatever the default is.
    const bool showSource = t->settings.ShowTwainSource;
    const struct {
        const char* interval;
        const char* dpi;
        const char* message;
    } cases[] = {
        {"ten", "300", "'ten' is not a valid integer value"},
        {"7", "3OO", "'3OO' is not a valid integer value"},
    };
    // The second case has a valid interval, 7, and fails on the resolution, which contains two
    // letters O. The interval must still be 5 afterwards, so both numbers have to be parsed before
    // either is stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        admin->fillControls();
        type("eFuneralHomeName", "Rose & Sons");
        edit("eDefaultFolder")->setText(env.root() + "Tributes");
        box("chb_ShowTwainSource")->setChecked(!showSource);
        type("eCheckInterval", c.interval);
        type("eScanDPI", c.dpi);
        try {
            // Called directly instead of through a mouse click, because Qt does not support
            // exceptions passing through its event and signal delivery.
            admin->JvSpeedButton1Click();
            ADD_FAILURE() << "no error raised";
        } catch (const VlError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(admin->isVisible());
        EXPECT_EQ(t->settings.FuneralHomeName, "Stored Home");
        EXPECT_EQ(t->settings.DefaultFolder, env.root() + "Stored/");
        EXPECT_EQ(t->settings.ShowTwainSource, showSource);
        EXPECT_EQ(t->settings.CheckInterval, 5);
        EXPECT_EQ(journal(), "") << "no scanner events";
        EXPECT_FALSE(configWritten());

        click("JvSpeedButton2");
        EXPECT_EQ(t->settings.FuneralHomeName, "Stored Home");
        EXPECT_EQ(t->settings.ShowTwainSource, showSource);
        EXPECT_FALSE(configWritten());
        // Cancel writes its own journal entry, which would break the next case's check for an
        // empty journal. The dialog is shown again because Cancel hid it.
        QFile::remove(env.appDir() + "events.log");
        admin->show();
    }
}

TEST_F(AdminDialogTest, CancelLeavesEverythingAsItWasAndTheNextOpeningShowsTheStoredValues)
{
    box("chb_LaunchAgent")->setChecked(true);
    type("eFuneralHomeName", "Edited");
    // OK would refuse an empty folder, but Cancel has to close without checking the boxes.
    edit("eDefaultFolder")->setText("");
    box("chb_AutostartAgent")->setChecked(false);

    click("JvSpeedButton2");

    EXPECT_FALSE(admin->isVisible());
    EXPECT_EQ(t->settings.FuneralHomeName, "Stored Home");
    EXPECT_FALSE(t->settings.LaunchAgent);
    EXPECT_TRUE(t->settings.AutoStartAgent);
    EXPECT_FALSE(configWritten());
    EXPECT_EQ(journal(), "20260228130405678\r\n35;\r\n");
    EXPECT_EQ(sounds.clicks, 1);

    // The dialog object is reused and still holds the edits; refilling it is what discards them.
    admin->fillControls();
    EXPECT_EQ(edit("eFuneralHomeName")->text(), "Stored Home");
    EXPECT_EQ(edit("eDefaultFolder")->text(), env.root() + "Stored/");
    EXPECT_FALSE(box("chb_LaunchAgent")->isChecked());
}

TEST_F(AdminDialogTest, TheRunEntryFollowsAutostartOnSystemStartup)
{
    type("eFuneralHomeName", "Rose & Sons");
    edit("eDefaultFolder")->setText(env.root() + "Tributes");
    // Ends with a second false so that removing an existing entry is tested as well as adding one.
    // Each round refills and shows the dialog, because the previous OK hid it.
    for (const bool autostart : {false, true, false}) {
        admin->fillControls();
        admin->show();
        box("chb_AutostartAgent")->setChecked(autostart);
        click("JvSpeedButton1");
        EXPECT_EQ(t->autostart.exists(store_keys::kAgentAutostartEntry), autostart);
        if (autostart) {
            EXPECT_EQ(test::autostartCommand(store_keys::kAgentAutostartEntry), agentAutostartCommand(env.appDir()));
        }
        // The registry keeps the choice inverted: a ticked box is stored as NoAutoStart = false.
        EXPECT_EQ(t->registry.openKey(store_keys::kProductKey).readBool("NoAutoStart"), !autostart);
    }
}

// The folder is made when the focus moves on to another control of the dialog, never while the
// user is still typing and another window, a popup or the folder chooser takes the focus.
TEST_F(AdminDialogTest, TheFolderBoxCreatesItsFolderWhenTheFocusMovesToAnotherControl)
{
    QLineEdit* folder = edit("eDefaultFolder");
    admin->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(admin.get()));
    QWidget elsewhere;  // another window
    const struct {
        const char* what;
        const char* typed;
        std::function<void()> leave;
        bool created;
    } cases[] = {
        {"tab to the next box", "Tabbed/Deep", [&] { edit("eFuneralHomeName")->setFocus(Qt::TabFocusReason); }, true},
        {"click on another box", "Clicked", [&] { edit("eBurner")->setFocus(Qt::MouseFocusReason); }, true},
        {"a popup", "Half/Typ", [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
             QCoreApplication::sendEvent(folder, &out);
         }, false},
        {"another window", "Tri", [&] {
             elsewhere.show();
             elsewhere.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
         }, false},
        {"an empty box", "", [&] { edit("eFuneralHomeName")->setFocus(Qt::TabFocusReason); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have activated the other window, and a box has the keyboard focus
        // only in the active window.
        admin->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(admin.get()));
        folder->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(folder->hasFocus());
        const QStringList before = QDir(env.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // An empty entry stays empty. Prefixing it would give the root folder, which exists
        // already, and the case would no longer test an empty box.
        folder->setText(QString(c.typed).isEmpty() ? QString() : env.root() + c.typed);
        c.leave();
        elsewhere.hide();
        const QStringList after = QDir(env.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Only folders directly below the root are counted, so "Tabbed/Deep" adds one, "Tabbed".
        // The full path is checked separately below.
        EXPECT_EQ(after.size(), before.size() + (c.created ? 1 : 0)) << after.join(' ').toStdString();
        if (c.created) {
            EXPECT_TRUE(QDir(env.root() + c.typed).exists());
        }
    }

    // The browse button starts at the stored folder; a chosen folder lands in the box.
    t.dialogs->answerText(env.root() + "Chosen");
    QTest::mouseClick(admin->findChild<QWidget*>("btn_DefaultFolderBrowse"), Qt::LeftButton);
    EXPECT_EQ(folder->text(), env.root() + "Chosen");
    t.dialogs->answerText("/usr/bin/burner");
    QTest::mouseClick(admin->findChild<QWidget*>("JvSpeedButton3"), Qt::LeftButton);
    EXPECT_EQ(edit("eBurner")->text(), "/usr/bin/burner");
    // Both prepared answers were consumed, so each of the two buttons did open its chooser.
    EXPECT_TRUE(t.dialogs->allAnswersUsed());
}

TEST_F(AdminDialogTest, BurnWithShowsOurBurnerForAnEmptySettingAndOffersTheInstalledBurners)
{
    // A fresh install burns with VelloraBurn and shows it; saved, it stays the empty setting (so that
    // it follows the program folder); another program is stored as chosen.
    const QString ours = env.appDir() + "VelloraBurn";
    EXPECT_EQ(edit("eBurner")->text(), ours);
    t->settings.DefaultFolder.clear();
    edit("eDefaultFolder")->setText(env.root() + "Tributes");
    click("JvSpeedButton1");
    EXPECT_EQ(t->settings.BurnerApp, "");

    // The installed burners: ours first, when it is in the program folder.
    auto* burners = admin->findChild<QMenu*>("menu_InstalledBurners");
    ASSERT_TRUE(burners);
    // The menu's entries are made when it is about to open. The program file does not exist yet,
    // so it must not be listed; the second signal, sent after the file is created and made
    // executable, has to list it first.
    emit burners->aboutToShow();
    for (const QAction* action : burners->actions()) EXPECT_FALSE(action->text().startsWith("VelloraBurn"));
    QFile burner(ours);
    ASSERT_TRUE(burner.open(QIODevice::WriteOnly));
    burner.write("#!/bin/sh\n");
    burner.close();
    burner.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    emit burners->aboutToShow();
    ASSERT_FALSE(burners->actions().isEmpty());
    EXPECT_EQ(burners->actions().first()->text(), "VelloraBurn (" + ours + ")");
    // Another program is entered first, so that choosing the menu entry visibly changes the box.
    edit("eBurner")->setText("/usr/bin/burner");
    burners->actions().first()->trigger();
    EXPECT_EQ(edit("eBurner")->text(), ours);
}

TEST_F(AdminDialogTest, TickingLaunchOnVelloraStartStartsTheAgentAtOnce)
{
    QTest::mouseClick(box("chb_LaunchAgent"), Qt::LeftButton);
    EXPECT_EQ(shell.started, QStringList{env.appDir() + "VelloraAgent"});
    QTest::mouseClick(box("chb_LaunchAgent"), Qt::LeftButton);
    EXPECT_EQ(shell.started.size(), 1) << "unticking starts nothing";

    // Filling the hidden dialog starts nothing.
    admin->hide();
    t->settings.LaunchAgent = true;
    // This ticks the box from the setting, which must not count as the user ticking it: the number
    // of started programs stays at one.
    admin->fillControls();
    EXPECT_EQ(shell.started.size(), 1);
}

TEST_F(AdminDialogTest, SupportUsOpensAnEmptyBugReport)
{
    QStringList seen;
    // Set up before the click, because the report opens during it. Each dialog adds four texts, so
    // the exact list below also shows that only one opened.
    driveModals(*t, [&](QDialog& dialog) {
        seen << dialog.objectName() << dialog.windowTitle() << dialog.findChild<QLineEdit*>("Edit1")->text()
             << dialog.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
    });
    click("JvSpeedButton_Bug");
    EXPECT_EQ(seen, QStringList({"fBugReport", "Bug Report", "", ""}));
    EXPECT_EQ(sounds.clicks, 1);
}

} // namespace
