// The built programs themselves: the main program started as the README's demo starts it, against
// the reference service; the agent on a machine whose protection key cannot be read.

#include "support/program_folder.h"
#include "support/refservice_fixture.h"
#include "support/test_env.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vl::test;

namespace {

TEST(ProgramRunTest, StartsOnTheServiceLogsInActsOnItsWordAndShowsEveryPage)
{
    RefServiceFixture service;
    const RefAccount rose = sampleAccount("rose");
    service.addAccount(rose);
    TestEnv env;
    const QString app = makeProgramFolder(env, {"Vellora"}, service.baseUrl());
    const QString shots = env.root() + "shots";
    // A default folder, without which the Burn word only says so and stays on the Start page.
    const QString tributes = env.root() + "Tributes/";
    QDir().mkpath(tributes);
    QFile settings(app + "vl.cfg");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Data]\nDir=" + tributes.toUtf8() + "\n");
    settings.close();

    QProcess vellora;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELLORA_DEMO_SCREENSHOTS", shots);
    environment.insert("VELLORA_DEMO_USER", "rose");
    environment.insert("VELLORA_DEMO_PASSWORD", rose.password);
    // the demo's scanner
    environment.insert("SANE_CONFIG_DIR", vl::test::sourceDir() + QStringLiteral("/scripts/demo-sane"));
    vellora.setProcessEnvironment(environment);
    vellora.setProcessChannelMode(QProcess::MergedChannels);
    vellora.start(app + "Vellora", {"VLTrayCalled_Burn"});
    ASSERT_TRUE(vellora.waitForFinished(90000));
    const QString output = QString::fromUtf8(vellora.readAll());

    EXPECT_EQ(vellora.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[page after start] TabSh_5_Download")) << output.toStdString();
    EXPECT_TRUE(output.contains("[status] logged in Vellora Online as rose")) << output.toStdString();
    // The tour's own messages: the console switched the feeder on, the tribute was submitted, and the
    // new account has no completed projects yet.
    EXPECT_TRUE(output.contains("[info] CAP_FEEDERENABLED set ok as True.")) << output.toStdString();
    // The console asked for batches of three pages: after the tour's own page and the single scan, the
    // feeder's batch ends at the fifth.
    EXPECT_TRUE(output.contains("[selected scan] scan0005.jpg")) << output.toStdString();
    EXPECT_TRUE(output.contains("[info]     Job done!    ")) << output.toStdString();
    EXPECT_TRUE(output.contains("[info] You have no projects ready for download!")) << output.toStdString();
    EXPECT_EQ(output.count("[error]"), output.count("[error] A test error raised by the demo tour"))
        << "the only error is the tour's own test error: " << output.toStdString();
    // Every page, the login and the windows the tour opens are pictured (each step adds its own).
    const QStringList pictures = QDir(shots).entryList({"*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(pictures.value(0), "01_login.png");
    for (const char* name : {"TabSh_1_Start", "TabSh_2_NewTribute", "TabSh_3_Scan", "TabSh_4_Upload",
                             "TabSh_5_Download", "TabSh_7_OrderSuplies", "TabSh_8_OrderSubmit", "Themes_tree",
                             "Scan_one_page", "Console", "Scan_feeder_batch", "Upload_project", "AgreeDialog",
                             "Submitted_TabSh_1_Start", "Settings", "BugReport"})
        EXPECT_EQ(pictures.filter(QRegularExpression(QString("^\\d+_%1\\.png$").arg(name))).size(), 1)
            << name << ": " << pictures.join(' ').toStdString();
    // The tour's test error was reported, and OK put the report and the screen capture into the
    // account's BugReports folder, with the service's record of it.
    EXPECT_TRUE(output.contains("[error] A test error raised by the demo tour")) << output.toStdString();
    const QStringList bugReports = QDir(service.ftpRoot(rose.ftpUser) + "BugReports").entryList(QDir::Files);
    EXPECT_EQ(bugReports.filter(QRegularExpression("^bug_.*\\.txt$")).size(), 1) << bugReports.join(' ').toStdString();
    EXPECT_EQ(bugReports.filter(QRegularExpression("\\.jpg$")).size(), 1) << bugReports.join(' ').toStdString();
    EXPECT_EQ(service.lastRequestFields("upload_bug_report.php").value(2),
              qMakePair(QString("title"), QString("A test error raised by the demo tour")));
    // Event 1 travelled with the journal upload of the last splash step.
    EXPECT_TRUE(service.show("rose").contains(" 1 (journal)")) << service.show("rose").toStdString();
}

// Whatever fails while the agent starts is written to its log; the agent never ends by an error nobody
// caught. Here the key file cannot be read at all (a folder in its place) while the installation
// settings hold a protected value.
TEST(ProgramRunTest, TheAgentLogsAFailedStartInsteadOfAborting)
{
    TestEnv env;
    const QString app = env.appDir();
    ASSERT_TRUE(QFile::copy(vl::test::binDir() + QStringLiteral("/VelloraAgent"), app + "VelloraAgent"));
    QFile cfg(app + "install.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[Install]\nupdateFtpPassword=vlp1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n");
    cfg.close();
    ASSERT_TRUE(QDir().mkpath(env.configHome() + "machine.key/inside"));

    QProcess agent;
    agent.setProcessChannelMode(QProcess::MergedChannels);
    agent.start(app + "VelloraAgent", {});
    ASSERT_TRUE(agent.waitForFinished(30000));

    EXPECT_EQ(agent.exitStatus(), QProcess::NormalExit) << agent.readAll().toStdString();
    EXPECT_EQ(agent.exitCode(), 1);
    QFile log(app + "log.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("Cannot read the protection key " + env.configHome().toUtf8() + "machine.key"))
        << logged.toStdString();
}

} // namespace
