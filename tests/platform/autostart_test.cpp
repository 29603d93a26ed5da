#include "platform/autostart.h"
#include "platform/vl_error.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(Autostart, EntryLifecycle)
{
    test::TestEnv env;
    Autostart autostart;  // the session folder, which the test environment moves into its config home
    const QString name = QStringLiteral("VL Agent");
    const QString entryFile = env.configHome() + QStringLiteral("autostart/VL Agent.desktop");
    const QString command = QStringLiteral("\"%1VelloraAgent\"").arg(env.appDir());

    EXPECT_FALSE(autostart.exists(name));
    EXPECT_EQ(autostart.command(name), QString());
    autostart.set(name, command);
    EXPECT_TRUE(autostart.exists(name));
    EXPECT_EQ(autostart.command(name), command);

    QFile entry(entryFile);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray content = entry.readAll();
    EXPECT_TRUE(content.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(content.contains("\nType=Application\n"));
    EXPECT_TRUE(content.contains("\nExec=" + command.toUtf8() + "\n")) << "the command line is kept verbatim";
    EXPECT_TRUE(content.contains("\nX-GNOME-Autostart-enabled=true\n"));

    const QString awkward = QStringLiteral("\"/opt/a\\b/agent\" --note \"x\ny\"");
    autostart.set(name, awkward);
    EXPECT_EQ(Autostart().command(name), awkward);

    EXPECT_TRUE(autostart.remove(name));
    EXPECT_FALSE(autostart.exists(name));
    EXPECT_FALSE(autostart.remove(name)) << "removing a missing entry is no error";
    EXPECT_THROW(autostart.set(QStringLiteral("../escape"), command), VlError);
}

} // namespace
} // namespace vl
