// The agent's window: its menu, autostart, the balloon's way back to the main program, and the
// program itself started twice and asked to close.
#include "agent/agent_window.h"

#include "support/autostart_entry.h"
#include "support/fake_tray.h"
#include "support/program_folder.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "base/program_messages.h"
#include "base/settings_store.h"
#include "platform/messenger.h"
#include "platform/program_names.h"
#include "service/http_client.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

const QString kNoService = "http://127.0.0.1:9/";  // never asked: the agent ends before any request

// Members are built in the order they are declared, and each needs an earlier one: `t` takes
// `env`, and `shell` is obtained from `*t`. Keep that order when adding members.
struct AgentWindowTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    FakeTray tray;
    RecordingShell& shell = recordShell(*t);

    void SetUp() override
    {
        // This folder ends up in the autostart command: the autostart test expects `env.appDir()`
        // followed by the program name.
        t->executableDir = env.appDir();
        t->httpClient = std::make_shared<HttpClient>();
    }

    // The search goes by QObject name, so the strings in the tests are object names and not
    // captions. An unknown name gives null and the tests use the result directly, so renaming an
    // action means changing these strings too.
    QAction* item(TfVLAgent& agent, const char* name) { return agent.menu().findChild<QAction*>(name); }
    // A copy of the built agent in a program folder of the test's own, so that a run reads no
    // install.cfg and leaves no data but the test's.
    QString agentInProgramFolder(const QString& baseUrl) const
    {
        return makeProgramFolder(env, {program_names::kAgent}, baseUrl) + program_names::kAgent;
    }
};

TEST_F(AgentWindowTest, ABalloonClickStartsOrRaisesTheMainProgramOnThePageOfTheLastFile)
{
    TfVLAgent agent(*t, tray);
    agent.settings().MainAppDir = "/opt/vellora/";
    // The test calls the tray's callback itself in place of a click. The agent reacts before the
    // call returns, so the results can be checked straight away.
    tray.onBalloonClicked();
    EXPECT_TRUE(shell.started.isEmpty()) << "no finished notice pending: a click does nothing more";
    EXPECT_TRUE(agent.state().NoticeAcknowledged);

    // Set once for the three balloon clicks that follow: a click opens the page but leaves the
    // notice pending. LastIsVideo alone picks the page, 1 for burning and 0 for printing.
    agent.state().FinishedNoticePending = true;
    agent.state().LastIsVideo = 1;
    tray.onBalloonClicked();
    agent.state().LastIsVideo = 0;
    tray.onBalloonClicked();
    EXPECT_EQ(shell.started, QStringList({"/opt/vellora/Vellora", "/opt/vellora/Vellora"}));
    EXPECT_EQ(shell.arguments, QStringList({"VLTrayCalled_Burn", "VLTrayCalled_Print"}));

    // With the main program running, it is told instead.
    QStringList received;
    Messenger mainWindow;
    // The test itself listens under the main window's name, so the agent now finds a main program
    // running. From here on it must post messages, and `shell.started` must stay at two entries.
    ASSERT_TRUE(mainWindow.listen(window_classes::kMainWindow, program_names::kMain,
                                  [&](const QString& message) { received << message; }));
    agent.state().LastIsVideo = 1;
    tray.onBalloonClicked();
    item(agent, "ShowVellora1")->trigger();
    // Messages arrive through the event loop, so the check polls instead of comparing at once. The
    // menu entry sends the plain message, without the page suffix a balloon click adds.
    QTRY_COMPARE(received, QStringList({"VLTrayCalled_Burn", "VLTrayCalled"}));
    EXPECT_EQ(shell.started.size(), 2) << "no second main program";
}

TEST_F(AgentWindowTest, AutostartIsRegisteredAtEveryStartUntilSwitchedOffFromTheMenu)
{
    {
        // The inner scope destroys this agent before the next one is built, which plays a restart
        // on the same settings. The choice to stay off therefore has to come from what was stored,
        // not from the object.
        TfVLAgent agent(*t, tray);
        EXPECT_EQ(test::autostartCommand(store_keys::kAgentAutostartEntry), QStringList{env.appDir() + "VelloraAgent"});
        QAction* autostart = item(agent, "Autostart1");
        autostart->trigger();  // off
        EXPECT_FALSE(t->autostart.exists(store_keys::kAgentAutostartEntry));
    }
    {
        TfVLAgent agent(*t, tray);
        EXPECT_FALSE(t->autostart.exists(store_keys::kAgentAutostartEntry)) << "the next start keeps it off";
        // The check mark is brought up to date when the menu pops up. No menu is opened here, so
        // the handler is called by hand before the mark is read.
        agent.PopupMenu1Popup();
        EXPECT_FALSE(item(agent, "Autostart1")->isChecked());
        item(agent, "Autostart1")->trigger();  // on again
        EXPECT_TRUE(t->autostart.exists(store_keys::kAgentAutostartEntry));
    }
}

TEST_F(AgentWindowTest, TheMenuGreysTheDownloadsWhileOneRunsAndCloseResetsTheTransferSettings)
{
    TfVLAgent agent(*t, tray);
    EXPECT_EQ(tray.menu, &agent.menu()) << "the icon opens this menu";
    // Busy stands in for a running download. Changing it does not touch the menu by itself; the
    // items are enabled or greyed in PopupMenu1Popup, which is why that call follows each change.
    agent.state().Busy = true;
    agent.PopupMenu1Popup();
    for (const char* name : {"CheckProjects1", "justcheck1", "DownloadThemes1"}) EXPECT_FALSE(item(agent, name)->isEnabled());
    EXPECT_TRUE(item(agent, "ShowVellora1")->isEnabled());
    agent.state().Busy = false;
    agent.PopupMenu1Popup();
    EXPECT_TRUE(item(agent, "CheckProjects1")->isEnabled());

    bool closed = false;
    QObject::connect(&agent, &TfVLAgent::closed, [&] { closed = true; });
    // None of these values is zero or false, so the four checks after the close can only pass if
    // the settings were really reset.
    t->transfer = TransferSettings{5, 3, true, 3000};
    item(agent, "Close1")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(t->transfer.FTPConnectTries, 0u);
    EXPECT_EQ(t->transfer.FTPReconnectWaits, 0u);
    EXPECT_FALSE(t->transfer.FTPResumeAll);
    EXPECT_EQ(t->transfer.FTPRetryDelay, 0u);
}

TEST_F(AgentWindowTest, OnlyOneAgentRunsAndTheCloseMessageEndsIt)
{
    RefServiceFixture service;
    // The account the main program stored.
    RegistryKey account = t->registry.openKey(store_keys::kAccountKey);
    // Without a stored account the agent ends at once, as the last test shows. Both processes
    // would then exit and there would be no survivor to look at.
    account.writeInteger("ui", 7);
    t->registry.openKey(store_keys::kProductKey).writeString("Path", env.appDir());
    const QString agentProgram = agentInProgramFolder(service.baseUrl());

    QProcess first;
    QProcess second;
    // Both are started without waiting in between, so either one may win. The code below works out
    // which it was instead of assuming the first.
    first.start(agentProgram);
    second.start(agentProgram);
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning; }, 20000));
    // If both have ended, `first` is named the survivor here, and the ASSERT on its state then
    // fails and prints the error output of both.
    QProcess& survivor = second.state() == QProcess::NotRunning ? first : second;
    QProcess& ended = &survivor == &first ? second : first;
    EXPECT_EQ(ended.exitCode(), 0);
    ASSERT_EQ(survivor.state(), QProcess::Running) << survivor.readAllStandardError().toStdString() << ended.readAllStandardError().toStdString();

    // A running process may not have its window yet, and a message posted before that would find
    // no receiver. Hence the wait for the window first.
    ASSERT_TRUE(QTest::qWaitFor([] { return Messenger::find(window_classes::kAgentWindow); }, 20000));
    ASSERT_TRUE(Messenger::post(window_classes::kAgentWindow, message_names::kCloseAgent));
    EXPECT_TRUE(survivor.waitForFinished(20000));
    EXPECT_EQ(survivor.exitCode(), 0);
}

TEST_F(AgentWindowTest, WithoutAStoredAccountTheAgentEndsAtOnce)
{
    QProcess agent;
    agent.start(agentInProgramFolder(kNoService));
    ASSERT_TRUE(agent.waitForFinished(20000));
    EXPECT_EQ(agent.exitCode(), 0);
    EXPECT_FALSE(Messenger::find(window_classes::kAgentWindow));
}

} // namespace
