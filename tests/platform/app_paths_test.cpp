#include "platform/app_paths.h"
#include "support/test_env.h"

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
        m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->wasSet ? qputenv(it->name, it->value) : qunsetenv(it->name);
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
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
    EXPECT_EQ(QFileInfo(runtime).permissions().toInt() & 0x0077, 0) << "no one else may enter the runtime folder";
}

TEST(AppPaths, TrailingSeparator)
{
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/app")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/app/")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(withTrailingSeparator(QString()), QString());
    EXPECT_TRUE(appDirOfExecutable().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(appDirOfExecutable()).isDir());
}

} // namespace
} // namespace vl
