#include "platform/autostart.h"
#include "platform/vl_error.h"
#include "support/autostart_entry.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace vl {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Autostart, EntryLifecycle)
{
    test::TestEnv env;
    Autostart autostart;  // the session folder, which the test environment moves into its config home
    const QString name = QStringLiteral("VL Agent");
    const QString entryFile = env.configHome() + QStringLiteral("autostart/VL Agent.desktop");
    const QStringList command{env.appDir() + QStringLiteral("VelloraAgent")};

    EXPECT_FALSE(autostart.exists(name));
    EXPECT_EQ(test::autostartCommand(name), QStringList());
    autostart.set(name, command);
    EXPECT_TRUE(autostart.exists(name));
    EXPECT_EQ(test::autostartCommand(name), command);

    const QByteArray content = readAll(entryFile);
    EXPECT_TRUE(content.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(content.contains("\nType=Application\n"));
    EXPECT_TRUE(content.contains("\nExec=\"" + command[0].toUtf8() + "\"\n")) << content.toStdString();
    EXPECT_TRUE(content.contains("\nX-GNOME-Autostart-enabled=true\n"));

    EXPECT_TRUE(autostart.remove(name));
    EXPECT_FALSE(autostart.exists(name));
    EXPECT_FALSE(autostart.remove(name)) << "removing a missing entry is no error";
    EXPECT_THROW(autostart.set(QStringLiteral("../escape"), command), VlError);
}

// Each argument is quoted with the characters that stay special inside quotes escaped; the file's
// own string escapes then double every backslash.
TEST(Autostart, ExecQuotesAndEscapesAsDesktopEntriesRequire)
{
    test::TestEnv env;
    Autostart autostart;
    const struct {
        QStringList command;
        QByteArray exec;
    } cases[] = {
        {{"/opt/vl/agent"}, R"("/opt/vl/agent")"},
        {{"/opt/my app/agent", "--x"}, R"("/opt/my app/agent" "--x")"},
        {{R"(/opt/"q"/$HOME/`id`/a\b/agent)"}, R"("/opt/\\"q\\"/\\$HOME/\\`id\\`/a\\\\b/agent")"},
        {{"/opt/agent", "50%", "%u"}, R"("/opt/agent" "50%%" "%%u")"},
        // The loader would look for "/opt/50%%/agent": the shell starts it instead.
        {{"/opt/50%/agent", "%u"}, R"("/bin/sh" "-c" "exec \\"\\$0\\" \\"\\$@\\"" "/opt/50%%/agent" "%%u")"},
        {{"/opt/agent", "two\nlines", ""}, R"("/opt/agent" "two\nlines" "")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join('|').toStdString());
        autostart.set(QStringLiteral("VL Agent"), c.command);
        const QByteArray content = readAll(env.configHome() + QStringLiteral("autostart/VL Agent.desktop"));
        EXPECT_TRUE(content.contains("\nExec=" + c.exec + "\n")) << content.toStdString();
        EXPECT_EQ(test::autostartCommand(QStringLiteral("VL Agent")), c.command);
    }
}

// What the session does with the entry, done by the desktop's own launcher: an install path with a
// blank, quotes, a dollar sign, a backquote, a backslash and a percent sign still starts the agent.
TEST(Autostart, TheDesktopsLauncherStartsTheAgentFromAnAwkwardPath)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty()) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    test::TestEnv env;
    const QString folder = env.root() + QStringLiteral(R"(Program Files/"Vellora" $HOME `id` a\b 50%/)");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString agent = folder + QStringLiteral("VelloraAgent");
    const QString marker = env.root() + QStringLiteral("started");
    {
        QFile script(agent);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$0\" > \"" + marker.toUtf8() + "\"\n");
    }
    ASSERT_TRUE(QFile::setPermissions(agent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    Autostart autostart;
    autostart.set(QStringLiteral("VL Agent"), {agent});
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(gio, {QStringLiteral("launch"), env.configHome() + QStringLiteral("autostart/VL Agent.desktop")});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAll().toStdString();
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i) QThread::msleep(50);
    EXPECT_EQ(QString::fromUtf8(readAll(marker)), agent);
}

} // namespace
} // namespace vl
