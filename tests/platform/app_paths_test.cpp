/*
 * Checks where the programs keep configuration, runtime files and data, depending on environment
 * variables and on whether the program folder can be written to. The tests set variables through
 * ScopedEnvironment, which puts the old values back at the end of the test, and build their
 * folders inside a temporary directory. The environment belongs to the whole process, so a value
 * left behind would reach the tests that run later.
 */
#include "platform/app_paths.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vl {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char* name, const QByteArray& value)
    {
        // The old value has to be read before qputenv replaces it. The name is kept as a pointer,
        // so it must outlive this object, as string literals do.
        m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // Goes backwards because a variable may be set more than once. VELLORA_CONFIG_HOME is
        // first saved with its original value and then as empty; undoing in reverse ends with the
        // original, while going forwards would leave it empty.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->wasSet ? qputenv(it->name, it->value) : qunsetenv(it->name);
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        // qgetenv returns an empty value both for an unset variable and for an empty one; this
        // flag keeps the two apart when restoring.
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

TEST(AppPaths, OverridesWinAndAnEmptyOverrideCountsAsUnset)
{
    QTemporaryDir temp;
    const QByteArray xdg = temp.filePath(QStringLiteral("xdg")).toUtf8();
    ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", xdg);

    env.set("VELLORA_CONFIG_HOME", QByteArray());
    EXPECT_EQ(configHome(), QString::fromUtf8(xdg + "/vellora/"));
    EXPECT_EQ(autostartDir(), QString::fromUtf8(xdg + "/autostart/"));

    env.set("VELLORA_CONFIG_HOME", "/srv/vl-config");
    EXPECT_EQ(configHome(), QStringLiteral("/srv/vl-config/"));
    EXPECT_EQ(autostartDir(), QStringLiteral("/srv/vl-config/autostart/")) << "tests never touch the session";

    const QString runtime = temp.filePath(QStringLiteral("run/nested"));
    env.set("VELLORA_RUNTIME_DIR", runtime.toUtf8());
    EXPECT_EQ(runtimeDir(), runtime + QLatin1Char('/'));
    // In Qt's permission flags 0x0070 stands for the group and 0x0007 for others, so the mask
    // covers all six of their bits.
    EXPECT_EQ(QFileInfo(runtime).permissions().toInt() & 0x0077, 0) << "no one else may enter the runtime folder";
}

// An installed program folder (read-only, even for root: the bits decide) sends the files the programs
// write to the per-user folder; a writable or missing one keeps today's layout.
TEST(AppPaths, AReadOnlyProgramFolderKeepsItsFilesInThePerUserFolder)
{
    QTemporaryDir temp;
    const QString root = temp.path() + QLatin1Char('/');
    const QString installed = root + QStringLiteral("usr/lib/vellora/");
    const QString writable = root + QStringLiteral("build/bin/");
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(QDir().mkpath(writable));
    ASSERT_TRUE(QFile::setPermissions(installed, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ScopedEnvironment env;
    env.set("HOME", (root + QStringLiteral("home")).toUtf8());
    // An empty value counts as unset, so that the fallback below HOME is reached further down,
    // whatever the session has set.
    env.set("XDG_DATA_HOME", QByteArray());

    env.set("VELLORA_CONFIG_HOME", (root + QStringLiteral("config")).toUtf8());
    EXPECT_EQ(programDataFolder(writable), writable);
    EXPECT_EQ(programDataFolder(root + QStringLiteral("build/bin")), writable) << "the separator is added";
    EXPECT_EQ(programDataFolder(root + QStringLiteral("not-yet/")), root + QStringLiteral("not-yet/"));
    EXPECT_EQ(programDataFolder(installed), root + QStringLiteral("config/data/")) << "tests and demos stay apart";
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("config/data")).isDir()) << "created when missing";
    EXPECT_EQ(QFileInfo(root + QStringLiteral("config/data")).permissions().toInt() & 0x0077, 0) << "and private";

    // With the override gone the next choices show: first .local/share below HOME, then
    // XDG_DATA_HOME, which wins over HOME once it has a value.
    env.set("VELLORA_CONFIG_HOME", QByteArray());
    EXPECT_EQ(programDataFolder(installed), root + QStringLiteral("home/.local/share/vellora/"));
    env.set("XDG_DATA_HOME", (root + QStringLiteral("xdg-data")).toUtf8());
    EXPECT_EQ(programDataFolder(installed), root + QStringLiteral("xdg-data/vellora/"));
    EXPECT_EQ(programDataFolder(writable), writable);

    // Gives the owner write permission again before temp removes the tree at the end of the test.
    QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(AppPaths, TrailingSeparator)
{
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/app")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/app/")), QStringLiteral("/opt/app/"));
    // An empty path stays empty; adding the separator would turn it into "/", the root folder.
    EXPECT_EQ(withTrailingSeparator(QString()), QString());
    EXPECT_TRUE(appDirOfExecutable().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(appDirOfExecutable()).isDir());
}

} // namespace
} // namespace vl
