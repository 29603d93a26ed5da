/*
 * Checks how settings travel between memory, the configuration file and the stored account and
 * product values. InitSettings prepares the folders, loads or creates values and starts a helper
 * program; SaveSettings writes them back and brings the autostart entry into line. Account values
 * have their own load and save pair. Round trips use a second context over the same environment,
 * so the values compared must have been stored.
 */
#include "base/settings_store.h"

#include "support/autostart_entry.h"
#include "support/test_context.h"

#include "platform/ini_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vl;
using vl::test::TestContext;
using vl::test::TestEnv;

namespace {

// Records the programs the settings load starts instead of starting them.
class RecordingShell final : public Shell {
public:
    bool open(const QString& what) override { opened << what; return true; }
    bool startProgram(const QString& program, const QStringList&, const QString& workDir, bool hidden) override
    {
        // Folder and hidden flag are folded into one string, so a single comparison covers how the
        // program was started. The arguments are not recorded.
        started << program + QStringLiteral(" @") + workDir + (hidden ? QStringLiteral(" hidden") : QString());
        return true;
    }
    bool startCommandLine(const QString&, const QString&) override { return false; }
    QStringList opened, started;
};

struct SettingsStoreTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    // Not owned: the context holds the shell, so this pointer is valid only until t->shell is
    // replaced or the context is destroyed.
    RecordingShell* shell = nullptr;

    SettingsStoreTest()
    {
        auto recording = std::make_unique<RecordingShell>();
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        shell = recording.get();
        t->shell = std::move(recording);
    }
    RegistryKey account() { return t->registry.openKey(store_keys::kAccountKey); }
    RegistryKey product() { return t->registry.openKey(store_keys::kProductKey); }
};

TEST_F(SettingsStoreTest, FirstStartOnACleanMachineGivesTheDefaultsAndCreatesTheValues)
{
    // Leftovers of an earlier run: the start must empty Temp/Thumbs but keep the folder, and
    // remove temp_attaches altogether.
    QDir().mkpath(env.appDir() + "Temp/Thumbs/old");
    QDir().mkpath(env.appDir() + "Temp/temp_attaches/x");

    ASSERT_TRUE(InitSettings(*t));

    const AppSettings& s = t->settings;
    EXPECT_EQ(s.AppDir, env.appDir());
    EXPECT_TRUE(QFile::exists(env.appDir() + "vl.cfg"));
    // The file is created empty, so the values checked below are defaults and not something read
    // from it.
    EXPECT_EQ(QFile(env.appDir() + "vl.cfg").size(), 0);
    EXPECT_TRUE(QDir(env.appDir() + "Temp/Thumbs").isEmpty());
    EXPECT_FALSE(QDir(env.appDir() + "Temp/temp_attaches").exists());
    EXPECT_TRUE(s.StartMaximized);
    EXPECT_TRUE(s.LaunchAgent);
    EXPECT_EQ(s.ScanDpi, 200);
    EXPECT_TRUE(s.UseScanDpi);
    EXPECT_FALSE(s.ShowTwainSource);
    EXPECT_EQ(s.CheckInterval, 1);
    EXPECT_TRUE(s.AutoDownload);
    EXPECT_TRUE(s.AutoStartAgent);
    EXPECT_EQ(s.ServiceBaseUrl, t->install.serviceBaseUrl);
    EXPECT_EQ(t->status.text(StatusBarTexts::Version), "version #3.21");

    // Existence is checked apart from the content, since the expected content is empty.
    EXPECT_TRUE(account().valueExists("Tavo1"));
    EXPECT_EQ(account().readString("Tavo1"), "");
    EXPECT_TRUE(product().readBool("AutoDownload"));
    // Autostart is stored inverted: AutoStartAgent true appears here as NoAutoStart false.
    EXPECT_FALSE(product().readBool("NoAutoStart"));
    EXPECT_EQ(product().readString("Path"), env.appDir());
    EXPECT_EQ(product().readInteger("MajorVersion"), 3);
    EXPECT_EQ(product().readInteger("MinorVersion"), 21);
    // Exactly one program is started, hidden and with the program folder as its working folder.
    EXPECT_EQ(shell->started, QStringList{env.appDir() + "VelloraHook @" + env.appDir() + " hidden"});

    // The first full login creates the account values empty.
    ASSERT_TRUE(LoadAccountValues(*t));
    for (const char* name : {"fa", "fu", "fp", "fd", "ms", "mu", "mp"}) {
        EXPECT_TRUE(account().valueExists(name)) << name;
        EXPECT_EQ(account().readString(name), "") << name;
    }
}

TEST_F(SettingsStoreTest, SavedSettingsComeBackAndTheAgentEntryFollowsAutostart)
{
    ASSERT_TRUE(InitSettings(*t));
    AppSettings& s = t->settings;
    s.FuneralHomeName = "A&B Funeral Home";
    s.DefaultFolder = env.root() + "Tributes/";
    s.StartMaximized = false;
    s.ScanDpi = 300;
    s.CheckInterval = 7;
    s.AdminPassword = "secret admin";
    t->session.UserName = "demo";
    // The semicolon and the ampersand above must come back unchanged from storage.
    t->session.UserPassword = "pa;ss";

    s.AutoStartAgent = true;
    ASSERT_TRUE(SaveSettings(*t));
    EXPECT_EQ(test::autostartCommand(store_keys::kAgentAutostartEntry), QStringList{env.appDir() + "VelloraAgent"});

    s.AutoStartAgent = false;
    ASSERT_TRUE(SaveSettings(*t));
    EXPECT_FALSE(t->autostart.exists(store_keys::kAgentAutostartEntry));
    EXPECT_TRUE(product().readBool("NoAutoStart"));
    // The entry is already gone after the previous save, so this one covers removal with nothing
    // to remove.
    ASSERT_TRUE(SaveSettings(*t)) << "removing an absent entry is no error";

    // Secrets are never stored in the clear.
    EXPECT_TRUE(Protector::isProtected(account().readString("P")));
    EXPECT_TRUE(Protector::isProtected(account().readString("Tavo1")));

    TestContext reloaded(env);
    // InitSettings starts the helper again on this context, so it needs a recording shell of its
    // own to keep a real process from being launched.
    reloaded->shell = std::make_unique<RecordingShell>();
    ASSERT_TRUE(InitSettings(*reloaded));
    const AppSettings& r = reloaded->settings;
    EXPECT_EQ(r.FuneralHomeName, "A&B Funeral Home");
    EXPECT_EQ(r.DefaultFolder, env.root() + "Tributes/");
    EXPECT_FALSE(r.StartMaximized);
    EXPECT_EQ(r.ScanDpi, 300);
    EXPECT_EQ(r.CheckInterval, 7);
    EXPECT_FALSE(r.AutoStartAgent);
    EXPECT_EQ(r.AdminPassword, "secret admin");
    EXPECT_EQ(reloaded->session.UserName, "demo");
    EXPECT_EQ(reloaded->session.UserPassword, "pa;ss");
    // The interval is kept as text in the [Data] section of vl.cfg, the place where the agent's
    // loader reads it.
    EXPECT_EQ(IniFile(env.appDir() + "vl.cfg").readString("Data", "CheckInterval"), "7");
}

TEST_F(SettingsStoreTest, APlainStoredPasswordIsReadAsItIsAndStoredProtectedAtTheNextSave)
{
    // Written before InitSettings, as the load is what picks the password up. Without the
    // protection mark the text is taken as the password itself.
    account().writeString("U", "demo");
    account().writeString("P", "plain-password");

    ASSERT_TRUE(InitSettings(*t));
    EXPECT_EQ(t->session.UserPassword, "plain-password");

    ASSERT_TRUE(SaveSettings(*t));
    const QString stored = account().readString("P");
    // Saving replaces the plain text under the same name, so the unprotected copy does not remain
    // beside the new one.
    EXPECT_TRUE(Protector::isProtected(stored));
    EXPECT_EQ(t->protector.UnprotectValue(stored), "plain-password");
}

TEST_F(SettingsStoreTest, AccountValuesRoundTripWithTheSecretsProtected)
{
    t->session.UserId = 42;
    t->session.AccountFtpAddress = "127.0.0.1:2121";
    t->session.AccountFtpUser = "demo";
    t->session.AccountFtpPassword = "ftp-secret";
    t->session.AccountFtpDir = "demo";
    t->session.MailServer = "mail.example";
    t->session.MailUser = "mailer";
    t->session.MailPassword = "mail-secret";
    ASSERT_TRUE(SaveAccountValues(*t));

    EXPECT_EQ(account().readInteger("ui"), 42);
    // FTP address, user and password and the mail password are protected; the FTP folder, mail
    // server and mail user stay readable.
    for (const char* secret : {"fa", "fu", "fp", "mp"}) EXPECT_TRUE(Protector::isProtected(account().readString(secret)));
    for (const char* plain : {"fd", "ms", "mu"}) EXPECT_FALSE(Protector::isProtected(account().readString(plain)));

    TestContext other(env);
    // Loads without a preceding InitSettings, so the account values do not depend on the general
    // settings having been read.
    ASSERT_TRUE(LoadAccountValues(*other));
    const ServiceSession& s = other->session;
    EXPECT_EQ(s.AccountFtpAddress, "127.0.0.1:2121");
    EXPECT_EQ(s.AccountFtpUser, "demo");
    EXPECT_EQ(s.AccountFtpPassword, "ftp-secret");
    EXPECT_EQ(s.AccountFtpDir, "demo");
    EXPECT_EQ(s.MailServer, "mail.example");
    EXPECT_EQ(s.MailUser, "mailer");
    EXPECT_EQ(s.MailPassword, "mail-secret");
}

} // namespace
