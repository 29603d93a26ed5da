/*
 * Runs the main program's save and the agent's load against one shared test environment. A first
 * context stores settings and account values; a second one with the agent policy then loads them,
 * so everything that passes between the two goes through files and stored values, not memory. The
 * cases differ in what happens in between: nothing stored, a damaged key, a rewritten
 * configuration file, or a program folder that cannot be written.
 */
#include "base/agent_settings.h"
#include "base/activity_log.h"
#include "base/program_files.h"
#include "base/settings_store.h"

#include "support/autostart_entry.h"
#include "support/test_context.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vl;
using vl::test::TestContext;
using vl::test::TestEnv;

namespace {

TEST(AgentSettings, WithoutAStoredAccountIdTheAgentCannotStart)
{
    TestEnv env;
    TestContext t(env);
    AgentSettings settings;
    EXPECT_FALSE(loadAgentSettings(*t, settings));
}

TEST(AgentSettings, ADamagedKeyDoesNotStopTheAgent)
{
    TestEnv env;
    TestContext main(env);
    ASSERT_TRUE(InitSettings(*main));
    main->session.UserPassword = "pw";
    main->session.UserId = 9;
    ASSERT_TRUE(SaveSettings(*main));
    ASSERT_TRUE(SaveAccountValues(*main));
    // The key is damaged after both saves, so the stored secrets were protected with a key that no
    // longer exists when the agent loads them.
    QFile key(env.configHome() + "machine.key");
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("short");
    key.close();

    TestContext agent(env);
    agent->policy = ProgramPolicy::agent();
    QStringList told;
    // Set before the load, because the key is replaced, and the message sent, while the settings
    // are being read.
    agent->protector.onKeyReplaced = [&](const QString& message) { told << message; };
    AgentSettings settings;
    ASSERT_TRUE(loadAgentSettings(*agent, settings));
    // The account id is stored unprotected, so it survives the loss of the key and the agent can
    // still start.
    EXPECT_EQ(agent->session.UserId, 9);
    EXPECT_EQ(agent->session.UserPassword, "") << "protected with the lost key";
    // Several values were protected with the lost key, yet the replacement is reported once.
    EXPECT_EQ(told.size(), 1);
}

TEST(AgentSettings, ReadsWhatTheMainProgramStoredFromTheFolderItMovedTo)
{
    TestEnv env;
    TestContext main(env);
    const QString movedDir = env.root() + "moved/";
    QDir().mkpath(movedDir);
    // The agent context keeps its own default folder, so it can reach this one only through what
    // the main program stored.
    main->executableDir = movedDir;
    ASSERT_TRUE(InitSettings(*main));
    main->session.UserPassword = "pw";
    main->session.UserId = 9;
    main->session.AccountFtpAddress = "127.0.0.1:2121";
    main->session.AccountFtpPassword = "ftp-secret";
    main->settings.DefaultFolder = env.root() + "Tributes/";
    ASSERT_TRUE(SaveSettings(*main));
    ASSERT_TRUE(SaveAccountValues(*main));

    struct Case {
        const char* checkInterval;  // nullptr: key absent
        int expected;
    };
    // An absent or negative interval falls back to 10, while 0 is a valid value and is kept. "-3"
    // therefore gives 10 and "0" gives 0.
    for (const Case c : {Case{nullptr, 10}, Case{"-3", 10}, Case{"0", 0}, Case{"5", 5}}) {
        QFile cfg(movedDir + "vl.cfg");
        // Truncating removes the interval that SaveSettings wrote; otherwise the absent case would
        // read that value instead of the fallback.
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cfg.write(("[Data]\r\nDir=" + env.root() + "Tributes/\r\n").toUtf8());
        if (c.checkInterval) cfg.write(QByteArray("CheckInterval=") + c.checkInterval + "\r\n");
        // Closing flushes the text, which the agent reads through a file handle of its own.
        cfg.close();

        // A new context for each case keeps values loaded by the previous one from hiding a failed
        // read.
        TestContext agent(env);
        agent->policy = ProgramPolicy::agent();
        AgentSettings settings;
        ASSERT_TRUE(loadAgentSettings(*agent, settings));
        EXPECT_EQ(settings.CheckInterval, c.expected) << (c.checkInterval ? c.checkInterval : "absent");
        EXPECT_EQ(settings.MainAppDir, movedDir);
        EXPECT_EQ(settings.DefaultFolder, env.root() + "Tributes/");
        EXPECT_TRUE(settings.AutoDownload);
        EXPECT_EQ(agent->session.UserId, 9);
        EXPECT_EQ(agent->session.UserPassword, "pw");
        EXPECT_EQ(agent->session.AccountFtpAddress, "127.0.0.1:2121");
        EXPECT_EQ(agent->session.AccountFtpPassword, "ftp-secret");
    }
}

// An installed program folder is read-only: the main program keeps its settings, Temp/ and logs in the
// per-user folder, registers the program folder itself, and the agent finds both.
TEST(AgentSettings, AnInstalledProgramFolderKeepsEveryWrittenFileInThePerUserFolder)
{
    TestEnv env;
    const QString installed = env.root() + "installed/";
    const QString data = env.configHome() + "data/";
    QDir().mkpath(installed);
    // Taking away the owner's write permission is what makes InitSettings choose the per-user
    // folder for its data.
    QFile::setPermissions(installed, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    TestContext main(env);
    main->executableDir = installed;
    ASSERT_TRUE(InitSettings(*main));
    EXPECT_EQ(main->settings.AppDir, data);
    EXPECT_TRUE(QFile::exists(configFilePath(*main)) && configFilePath(*main).startsWith(data));
    EXPECT_TRUE(QDir(data + "Temp/Thumbs").exists());
    main->settings.DefaultFolder = env.root() + "Tributes/";
    main->settings.AutoStartAgent = true;
    main->session.UserId = 9;
    ASSERT_TRUE(SaveSettings(*main));
    ASSERT_TRUE(SaveAccountValues(*main));
    LogIt(*main, QStringLiteral("installed start"));
    EXPECT_TRUE(QFile::exists(data + "log.log"));
    // The autostart entry names the program folder, not the data folder, since the executable
    // stays where it was installed.
    EXPECT_EQ(test::autostartCommand(store_keys::kAgentAutostartEntry), QStringList{installed + "VelloraAgent"});
    EXPECT_TRUE(QDir(installed).isEmpty()) << "nothing is written into the program folder";

    TestContext agent(env);
    agent->policy = ProgramPolicy::agent();
    AgentSettings settings;
    ASSERT_TRUE(loadAgentSettings(*agent, settings));
    // Program folder and data folder are separate values here; in a writable program folder both
    // uses share one path.
    EXPECT_EQ(settings.MainAppDir, installed) << "the agent starts the main program from its folder";
    EXPECT_EQ(settings.MainDataDir, data);
    EXPECT_EQ(settings.DefaultFolder, env.root() + "Tributes/") << "read from the per-user vl.cfg";

    // Gives the owner write access back so that the read-only folder does not get in the way of
    // later clean-up.
    QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
