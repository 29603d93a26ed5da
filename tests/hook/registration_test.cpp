// The registration tool run as the real program against the machine's store, and a scanner button
// delivered as a button daemon delivers it: by running the registered command line.

#include "hook/still_image_registration.h"
#include "vellora_on_scan_page.h"

#include "support/test_context.h"
#include "support/window_test_support.h"

#include "base/app_context.h"
#include "base/settings_store.h"
#include "frame/main_window.h"
#include "frame/vellora_program.h"
#include "gui/main_pages.h"
#include "platform/instance_lock.h"
#include "platform/program_names.h"
#include "platform/still_image.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

const QString kRegisteredName = "Vellora v3.21";

struct RegistrationTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};

    // The registration tool itself, as the main program starts it.
    static void runHook()
    {
        QProcess hook;
        hook.start(vl::test::binDir() + QStringLiteral("/") + program_names::kHook, {});
        ASSERT_TRUE(hook.waitForFinished(10000));
        EXPECT_EQ(hook.exitCode(), 0);
    }
    QString registered()
    {
        return t->registry.openKey(StillImage::kRegisteredApplicationsKey).readString(kRegisteredName);
    }
    // A program folder whose path has blanks in it.
    QString programFolder(const QString& name) const
    {
        const QString folder = env.root() + "Program Files/" + name + "/";
        QDir().mkpath(folder);
        return folder;
    }
    void startMainProgramFrom(const QString& folder)
    {
        recordShell(*t);
        t->executableDir = folder;
        InitSettings(*t);
    }
};

TEST_F(RegistrationTest, RegistersTheMainProgramUnquotedAndFollowsAMovedFolder)
{
    // Before the main program has run here, the versions are missing: nothing is registered.
    runHook();
    EXPECT_FALSE(t->registry.keyExists(StillImage::kRegisteredApplicationsKey));

    const QString first = programFolder("Vellora Suite");
    startMainProgramFrom(first);
    runHook();
    EXPECT_EQ(registered(), first + "Vellora");

    const QString moved = programFolder("Memorial Tools");
    startMainProgramFrom(moved);
    runHook();
    EXPECT_EQ(registered(), moved + "Vellora");
}

TEST_F(RegistrationTest, AnUnreadableVersionOrStoreRegistersNothing)
{
    RegistryKey product = t->registry.openKey(store_keys::kProductKey);
    product.writeString("Path", "/opt/vellora/");
    product.writeInteger("MajorVersion", 3);
    product.writeString("MinorVersion", "twenty-one");
    StillImage stillImage(t->registry);
    RegistrerIt(t->registry, stillImage);
    EXPECT_FALSE(t->registry.keyExists(StillImage::kRegisteredApplicationsKey));

    // A store that cannot be opened: the service is unavailable and says so.
    const Registry unreachable(env.root() + "no such folder/registry.reg");
    QFile::remove(env.root() + "no such folder");
    QFile blocker(env.root() + "no such folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the store's folder should be
    StillImage unavailable(unreachable);
    EXPECT_FALSE(unavailable.registerLaunchApplication(kRegisteredName, "/opt/vellora/Vellora"));
}

TEST_F(RegistrationTest, TheButtonDaemonsCommandLineStartsAScanOnTheRunningProgram)
{
    // The main program installed in a folder with blanks, running and showing its scan page.
    const QString folder = programFolder("Vellora Suite");
    ASSERT_TRUE(
        QFile::copy(vl::test::binDir() + QStringLiteral("/") + program_names::kMain, folder + program_names::kMain));
    InstanceLock lock(QLatin1String(program_names::kMain));
    ASSERT_FALSE(lock.alreadyExisted());
    VelloraOnScanPage vellora(*t, folder);

    runHook();
    const QString commandLine = registered();
    ASSERT_EQ(commandLine, folder + "Vellora");

    // The button is pressed: the daemon runs the command line as it stands.
    SystemShell daemon;
    ASSERT_TRUE(daemon.startCommandLine(commandLine, folder));
    QTRY_COMPARE_WITH_TIMEOUT(vellora.scans, 1, 20000);
    EXPECT_EQ(vellora.program->mainWindow().activePageName(), page_names::kScan);
}

} // namespace
