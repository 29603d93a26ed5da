// The package's scanbd action run as scanbd runs it (SCANBD_DEVICE, SCANBD_ACTION), with the session
// manager's answers given by a stand-in `loginctl`: nobody at the desktop, a root desktop, the change
// to the desktop user when run as root, and, as the desktop user, a press that brings a running
// Vellora to a scan, starts Vellora when it does not run, and does nothing without a registration.

#include "hook/still_image_registration.h"
#include "vellora_on_scan_page.h"

#include "support/file_digest.h"
#include "support/program_folder.h"
#include "support/test_context.h"
#include "support/test_paths.h"
#include "support/window_test_support.h"

#include "base/app_context.h"
#include "base/settings_store.h"
#include "frame/main_window.h"
#include "frame/vellora_program.h"
#include "gui/main_pages.h"
#include "platform/instance_lock.h"
#include "platform/program_names.h"
#include "platform/registry.h"
#include "platform/still_image.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <pwd.h>
#include <unistd.h>

using namespace vl;
using namespace vl::test;

namespace {

constexpr int kNobody = 65534;
const char* const kAsDesktopUser = "VL_TEST_AS_DESKTOP_USER";

QString userName(uid_t uid)
{
    const passwd* entry = getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ScanbdAction : ::testing::Test {
    TestEnv env;
    QString stubs = env.root() + "stubs/";
    QString folder;  // the program folder: the action script beside VelloraHook (and Vellora)

    void SetUp() override
    {
        // The whole private machine is readable by the desktop user the action changes to.
        QFile::setPermissions(env.root(), QFile::permissions(env.root()) | QFile::ReadOther | QFile::ExeOther);
        folder = makeProgramFolder(env, {"Vellora", "VelloraHook"}, "http://127.0.0.1:9/");
        ASSERT_TRUE(QFile::copy(sourceDir() + "/packaging/scanbd/vellora-scan-button", folder + "vellora-scan-button"));
        // The session manager's answers, one session at most: "<id> <uid> <user>" and its properties.
        writeFile(stubs + "loginctl", "#!/bin/sh\nstubs=$(dirname \"$0\")\n"
                                      "case $1 in\n"
                                      "  list-sessions) cat \"$stubs/sessions\" 2>/dev/null ;;\n"
                                      "  show-session) cat \"$stubs/session-$2\" ;;\n"
                                      "esac\n");
        QFile::setPermissions(stubs + "loginctl", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }

    void desktopSession(const QString& user, const QString& display, const QString& extra = {})
    {
        writeFile(stubs + "sessions", "c2 " + QByteArray::number(getuid()) + " " + user.toUtf8() + " seat0 tty2\n");
        writeFile(stubs + "session-c2", "Name=" + user.toUtf8() + "\nDisplay=" + display.toUtf8()
                                            + "\nType=x11\nActive=yes\nRemote=no\nClass=user\n" + extra.toUtf8());
    }

    // The action as scanbd runs it; its log lines come on the error output too.
    QString press()
    {
        QProcess action;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", stubs + ":/usr/sbin:/usr/bin:/sbin:/bin");
        environment.insert("SCANBD_DEVICE", "test:0");
        environment.insert("SCANBD_ACTION", "scan");
        action.setProcessEnvironment(environment);
        action.start(folder + "vellora-scan-button", {});
        EXPECT_TRUE(action.waitForFinished(30000));
        EXPECT_EQ(action.exitCode(), 0);
        return QString::fromLocal8Bit(action.readAllStandardError());
    }

    // Registers `program` as the command line a press runs, as Vellora and VelloraHook leave it.
    void registerProgram(const QString& programFolder)
    {
        const Registry registry;
        RegistryKey product = registry.openKey(store_keys::kProductKey);
        product.writeString("Path", programFolder);
        product.writeInteger("MajorVersion", 3);
        product.writeInteger("MinorVersion", 21);
        StillImage stillImage(registry);
        RegistrerIt(registry, stillImage);
    }
};

TEST_F(ScanbdAction, NobodyAtTheDesktopOrARootDesktopStartsNothing)
{
    const struct {
        const char* what;
        QString user;
        QString properties;
        QString said;
    } cases[] = {
        {"no session", "", "", "scan on test:0: nobody is logged in at the desktop; nothing started"},
        {"a remote session", "ann", "Remote=yes\n", "nobody is logged in at the desktop"},
        {"a session in the background", "ann", "Active=no\n", "nobody is logged in at the desktop"},
        {"root at the desktop", "root", "", "the desktop user is root; Vellora is never started as root"},
    };
    for (const auto& c : cases) {
        QFile::remove(stubs + "sessions");
        if (!c.user.isEmpty()) {
            desktopSession(c.user, ":0");
            // The later of two lines wins, as the stand-in's reader takes it.
            if (!c.properties.isEmpty())
                writeFile(stubs + "session-c2", "Active=yes\nRemote=no\nClass=user\nType=x11\nName=" + c.user.toUtf8()
                                                    + "\n" + c.properties.toUtf8());
        }
        EXPECT_TRUE(press().contains(c.said)) << c.what;
    }
}

// scanbd running as root: the action becomes the desktop user, with the session's display.
TEST_F(ScanbdAction, AsRootItRunsTheRegistrationAsTheDesktopUser)
{
    if (geteuid() != 0) GTEST_SKIP() << "changing users needs root";
    const QString programs = env.root() + "Program Files/Vellora Suite/";
    const QString record = env.root() + "records/";
    QDir().mkpath(record);
    QFile::setPermissions(record, QFile::permissions(record) | QFile::WriteOther | QFile::ExeOther | QFile::ReadOther);
    writeFile(programs + "Vellora", "#!/bin/sh\n{ id -u; echo \"$DISPLAY\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '"
                                        + record.toUtf8() + "started.tmp'\nmv '" + record.toUtf8() + "started.tmp' '"
                                        + record.toUtf8() + "started'\n");
    QFile::setPermissions(programs + "Vellora", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    for (const QString& dir : {env.root() + "Program Files/", programs})
        QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ReadOther | QFile::ExeOther);
    registerProgram(programs);
    // The registration is the desktop user's own, in a config home of theirs.
    QDirIterator own(env.configHome(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    ASSERT_EQ(::chown(env.configHome().toLocal8Bit().constData(), kNobody, kNobody), 0);
    while (own.hasNext()) ASSERT_EQ(::chown(own.next().toLocal8Bit().constData(), kNobody, kNobody), 0);

    desktopSession(userName(kNobody), ":42");
    const QString said = press();
    for (int i = 0; i < 250 && !QFile::exists(record + "started"); ++i) QTest::qWait(20);
    EXPECT_EQ(readAll(record + "started"), "65534\n:42\n[/StiDevice:test:0]\n[/StiEvent:scan]\n") << said.toStdString();
    EXPECT_TRUE(said.contains("scan on test:0: started Vellora's registered command line for " + userName(kNobody)))
        << said.toStdString();
}

// The rest runs as the desktop user; as root, this test runs itself again as such a user.
TEST_F(ScanbdAction, APressReachesVelloraInTheDesktopUsersSession)
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet(kAsDesktopUser)) {
        QProcess self;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kAsDesktopUser, "1");
        environment.insert("HOME", "/tmp");
        self.setProcessEnvironment(environment);
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start("setpriv", {"--reuid=" + QString::number(kNobody), "--regid=" + QString::number(kNobody),
                               "--clear-groups", QCoreApplication::applicationFilePath(),
                               "--gtest_filter=ScanbdAction.APressReachesVelloraInTheDesktopUsersSession"});
        ASSERT_TRUE(self.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(self.readAll());
        EXPECT_EQ(self.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    const QString me = userName(getuid());
    desktopSession(me, ":0");

    // Vellora has not run for this user: nothing is registered, nothing starts.
    EXPECT_TRUE(press().contains("scan on test:0: nothing started for " + me
                                 + ": Vellora has not run for this user yet: nothing is registered."));

    // Vellora is not running: the press starts it with the device and the event, as the still-image
    // service does (Vellora then opens New Tribute).
    registerProgram(folder);
    EXPECT_TRUE(press().contains("started Vellora's registered command line for " + me));
    qint64 started = 0;
    for (int i = 0; i < 500 && !started; ++i) {
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            if (readAll("/proc/" + pid + "/cmdline") == (folder + "Vellora").toLocal8Bit() + '\0' + "/StiDevice:test:0" + '\0'
                                                           + "/StiEvent:scan" + '\0')
                started = pid.toLongLong();
        }
        if (!started) QTest::qWait(20);
    }
    ASSERT_GT(started, 0) << "Vellora was not started";
    ::kill(static_cast<pid_t>(started), SIGKILL);

    // Vellora runs and shows its scan page: the press brings it forward to scan.
    auto lock = std::make_unique<InstanceLock>(QLatin1String(program_names::kMain));
    for (int i = 0; i < 250 && lock->alreadyExisted(); ++i) {
        lock.reset();  // the ended one's lock goes with it
        QTest::qWait(20);
        lock = std::make_unique<InstanceLock>(QLatin1String(program_names::kMain));
    }
    ASSERT_FALSE(lock->alreadyExisted());
    TestContext t{env};
    VelloraOnScanPage vellora(*t, folder);
    press();
    QTRY_COMPARE_WITH_TIMEOUT(vellora.scans, 1, 20000);
    EXPECT_EQ(vellora.program->mainWindow().activePageName(), page_names::kScan);
}

} // namespace
