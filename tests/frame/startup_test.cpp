/*
 * Runs VelloraProgram from its arguments through the splash steps to the routine that the first
 * word selects. The plain fixture replaces the steps with empty or recording ones, the service
 * fixture lets the real steps log in and upload against a reference service, and the last one
 * starts a second process beside this one. In all of them recordRoutines must be called before
 * start(), because the recorders are installed while the program sets up its window.
 */
#include "frame/vellora_program.h"

#include "support/window_test_support.h"

#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/app_context.h"
#include "frame/main_window.h"
#include "base/settings_store.h"
#include "platform/instance_lock.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

const QStringList kStartRoutines = {"btn_1_NewTributeClick", "btn_1_BurnClick", "btn_1_PrintClick", "btn_3_ScanClick",
                                    "btn_updateClick"};

struct StartupTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    QStringList routinesRun;

    // A minimum of zero keeps the splash from delaying each start; the splash test sets its own
    // value.
    void SetUp() override
    {
        t->splashMinimumMs = 0;
        t->install.serviceSiteName = "Vellora Online";
    }
    // Records the start routines instead of running them, once the windows exist.
    void recordRoutines(VelloraProgram& program)
    {
        // The callback stays with the program until the window exists, so it holds the fixture by
        // pointer and each recorder its own copy of the name.
        program.windowSetup.push_back([this](TfMain& main) {
            for (const QString& name : kStartRoutines) main.setRoutine(name, [this, name] { routinesRun << name; });
        });
    }
};

TEST_F(StartupTest, TheFirstWordDecidesWhatHappensAfterTheSplash)
{
    // Only the first argument counts, so Print wins over the Burn behind it. The words must match
    // exactly: the lower-case form, plain VLTrayCalled and a device path all fall through to the
    // new tribute routine and set ScanOnShow. No argument at all leads to the update routine.
    const struct {
        QStringList arguments;
        const char* routine;
        bool scanOnShow;
    } cases[] = {
        {{}, "btn_updateClick", false},
        {{"VLTrayCalled_Burn"}, "btn_1_BurnClick", false},
        {{"VLTrayCalled_Print", "VLTrayCalled_Burn"}, "btn_1_PrintClick", false},
        {{"VLTrayCalled"}, "btn_1_NewTributeClick", true},
        {{"vltraycalled_burn"}, "btn_1_NewTributeClick", true},
        {{"/dev/usb/scanner0", "12"}, "btn_1_NewTributeClick", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        routinesRun.clear();
        shell.started.clear();
        VelloraProgram program(*t);
        // Five empty steps take the place of the real ones, so these starts do not log in.
        program.splashSteps.assign(5, [] {});
        recordRoutines(program);
        // The column also serves as the agent setting, so the rows cover a start that launches the
        // agent and one that launches nothing.
        t->settings.LaunchAgent = c.scanOnShow;
        program.start(c.arguments);
        EXPECT_EQ(routinesRun, QStringList{c.routine});
        EXPECT_EQ(program.mainWindow().ScanOnShow, c.scanOnShow);
        EXPECT_TRUE(program.mainWindow().isVisible());
        EXPECT_EQ(shell.started, c.scanOnShow ? QStringList{t->settings.AppDir + "VelloraAgent"} : QStringList());
    }
}

TEST_F(StartupTest, TheSplashStaysForItsMinimumAndTheStepsRunInOrder)
{
    t->splashMinimumMs = 600;
    VelloraProgram program(*t);
    QStringList steps;
    // The steps already exist after construction and are replaced by index. Each lambda copies i,
    // which has moved on by the time the step runs.
    for (int i = 0; i < 5; ++i) program.splashSteps[i] = [&steps, i] { steps << QString::number(i); };
    QElapsedTimer timer;
    timer.start();
    program.start({});
    // The recording steps take almost no time, so the 600 ms must come from the splash minimum.
    EXPECT_GE(timer.elapsed(), 600);
    EXPECT_EQ(steps, QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_FALSE(QApplication::topLevelWidgets().contains(nullptr));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "fSplash" && w->isVisible()) << "the splash is closed";
}

// The real steps against the reference service.
struct ServiceStartupTest : StartupTest {
    RefServiceFixture service;
    RefAccount rose = sampleAccount("rose");
    qint64 uid = 0;

    // The base set-up runs first, then the account is created; its id is kept to compare with the
    // session after a login.
    void SetUp() override
    {
        StartupTest::SetUp();
        uid = service.addAccount(rose);
        t->install.serviceBaseUrl = service.baseUrl();
    }
    // Saves the user through the session and then blanks the session, so a login in the test can
    // come only from the stored settings.
    void storeUser(const QString& password)
    {
        t->session.UserName = "rose";
        t->session.UserPassword = password;
        SaveSettings(*t);
        t->session = ServiceSession();
    }
};

TEST_F(ServiceStartupTest, AStoredUserStartsSilentlyAndTheJournalReachesTheService)
{
    storeUser(rose.password);
    VelloraProgram program(*t);
    recordRoutines(program);
    t->window.loginDialog = [](QString&, QString&) { ADD_FAILURE() << "no login dialog for a stored user"; };

    program.start({});

    EXPECT_TRUE(t.dialogs->texts().isEmpty()) << t.dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(t->session.UserId, uid);
    EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "logged in Vellora Online as rose");
    EXPECT_EQ(t->status.text(StatusBarTexts::Version), "version #3.21");
    EXPECT_EQ(routinesRun, QStringList{"btn_updateClick"});
    // Checked with contains, so other programs started along the way do not matter.
    EXPECT_TRUE(shell.started.contains(env.appDir() + "VelloraHook"));
    // Event 1 was journaled before the login and uploaded in the last step.
    EXPECT_TRUE(service.show("rose").contains("20260228130405678 1 (journal)")) << service.show("rose").toStdString();
}

TEST_F(ServiceStartupTest, AWrongStoredPasswordIsReportedOnceAndTheProgramRunsLoggedOut)
{
    storeUser("wrong");
    VelloraProgram program(*t);
    recordRoutines(program);
    program.start({});
    // The whole list is compared: a second message, for instance from a later step that needs the
    // login, would fail the test.
    EXPECT_EQ(t.dialogs->texts(), QStringList{"Login to Vellora Online failed!\r\nInvalid user or password!"});
    EXPECT_EQ(t->session.UserId, 0);
    EXPECT_EQ(t->status.text(StatusBarTexts::LoginState), "not logged in Vellora Online");
    EXPECT_TRUE(program.mainWindow().isVisible());
}

TEST_F(ServiceStartupTest, WithoutAStoredUserTheLoginDialogAsks)
{
    int asked = 0;
    // The dialog returns its answer through the two reference parameters. Nothing was stored in
    // this test's own folder, so it must be asked exactly once.
    t->window.loginDialog = [&](QString& user, QString& password) {
        ++asked;
        user = "rose";
        password = rose.password;
    };
    VelloraProgram program(*t);
    recordRoutines(program);
    program.start({"VLTrayCalled_Print"});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t->session.UserId, uid);
    EXPECT_EQ(routinesRun, QStringList{"btn_1_PrintClick"});
}

// A second start of the real program while this process runs the first instance.
struct SecondInstanceTest : StartupTest {
    int runSecondInstance(const QStringList& arguments)
    {
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(vl::test::binDir() + QStringLiteral("/Vellora"), arguments);
        EXPECT_TRUE(second.waitForStarted(10000));
        // Our event loop keeps running so the posted message is received.
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
        return second.exitCode();
    }
};

TEST_F(SecondInstanceTest, TheSecondStartEndsAndTheFirstActsOnItsActivePage)
{
    // Holds the instance name for the whole test, which is how the second process finds a first
    // one running. The assertion stops the test if another instance already has the name.
    InstanceLock lock("Vellora");
    ASSERT_FALSE(lock.alreadyExisted());
    VelloraProgram program(*t);
    program.splashSteps.assign(5, [] {});
    recordRoutines(program);
    program.start({});
    // The start without arguments has just recorded btn_updateClick, which must not count for the
    // first row.
    routinesRun.clear();
    TfMain& main = program.mainWindow();

    const struct {
        const char* page;
        QStringList arguments;
        const char* routine;
        bool scanOnShow;
    } cases[] = {
        // The second instance's own word is not passed on: only VL arrives.
        {"TabSh_1_Start", {"VLTrayCalled_Burn"}, "btn_1_NewTributeClick", true},
        {"TabSh_3_Scan", {}, "btn_3_ScanClick", false},
        {"TabSh_5_Download", {"VLTrayCalled_Print"}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        main.showPage(c.page);
        main.ScanOnShow = false;
        routinesRun.clear();
        EXPECT_EQ(runSecondInstance(c.arguments), 0);
        // The message may be handled after the second process has ended, so a row with a routine
        // waits up to 10 seconds for it. A row without one has nothing to wait for and gives a
        // stray call 300 ms to show up.
        if (c.routine)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !routinesRun.isEmpty(); }, 10000));
        else
            QTest::qWait(300);
        EXPECT_EQ(routinesRun, c.routine ? QStringList{c.routine} : QStringList());
        EXPECT_EQ(main.ScanOnShow, c.scanOnShow);
        EXPECT_EQ(main.activePageName(), c.page);
    }
}

} // namespace
