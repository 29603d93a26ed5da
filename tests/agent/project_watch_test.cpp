// The watch for completed projects against the reference service and its FTP space, with a tray that
// records what it shows.
#include "agent/project_watch.h"

#include "support/fake_tray.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/settings_store.h"
#include "service/download_routines.h"
#include "service/http_client.h"
#include "service/submission_routines.h"
#include "service/tribute_submission.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

struct ProjectWatchTest : ::testing::Test {
    RefServiceFixture service;
    RefAccount account = sampleAccount("harbor");
    TestEnv env;
    TestContext t{env};
    FakeTray tray;
    AgentSettings settings;
    AgentState state;
    QTimer checkTimer;
    std::unique_ptr<ProjectWatch> watch;
    QString tributes = env.root() + "Tributes/";

    void SetUp() override
    {
        account.ftpDir = "harbor";
        const qint64 uid = service.addAccount(account);
        t->settings.ServiceBaseUrl = service.baseUrl();
        t->settings.ServiceSiteName = "Vellora Online";
        t->policy = ProgramPolicy::agent();
        t->session.UserId = int(uid);
        t->session.UserPassword = account.password;
        t->session.AccountFtpAddress = service.ftpAddress();
        t->session.AccountFtpUser = account.ftpUser;
        t->session.AccountFtpPassword = account.ftpPassword;
        t->session.AccountFtpDir = account.ftpDir;
        t->httpClient = std::make_shared<HttpClient>();
        QDir().mkpath(env.appDir());
        QDir().mkpath(tributes);
        QFile cfg(env.appDir() + "vl.cfg");
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("[Data]\nDir=" + tributes.toUtf8() + "\nCheckInterval=3\n");
        settings.MainAppDir = env.appDir();
        settings.MainDataDir = env.appDir();
        settings.DefaultFolder = tributes;
        setAutoDownload(true);
        watch = std::make_unique<ProjectWatch>(*t, settings, state, tray, checkTimer);
        watch->downloadRegime = TransferSettings{1, 0, true, 0};
    }

    void setAutoDownload(bool on)
    {
        t->registry.openKey(store_keys::kProductKey).writeBool("AutoDownload", on);
    }

    // Registers a project and has the service produce it: its DVD file and its artwork file wait.
    QString completedProject(const QString& folder)
    {
        TributeSubmission tribute;
        tribute.name = folder;
        tribute.birthDate = QDate(1931, 12, 25);
        tribute.deathDate = QDate(2026, 2, 20);
        tribute.visitDate = QDate(2026, 2, 26);
        tribute.ftpDir = folder;
        tribute.projectStarted = QDateTime(QDate(2026, 2, 27), QTime(9, 30));
        qint64 projectId = 0;
        t->policy = ProgramPolicy{};
        EXPECT_TRUE(SaveProject_db(*t, tribute, projectId));
        t->policy = ProgramPolicy::agent();
        service.complete(account.user, projectId);
        return folder + "/Completed_Tribute/";
    }

    QString serverFile(const QString& relative) const { return service.ftpRoot(account.ftpUser) + "harbor/" + relative; }
    QStringList waitingNow()
    {
        QStringList lines;
        EXPECT_TRUE(GetUser_Projects_Files_for_Dload_db(*t, lines));
        return lines;
    }
    QString journal() const
    {
        QFile file(env.appDir() + "events.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(ProjectWatchTest, TheTimerWithoutAutoDownloadAnnouncesTheFirstProjectAndDownloadsNothing)
{
    completedProject("Anna_Lind_2026_2_20");
    completedProject("Bo_Berg_2026_2_20");
    setAutoDownload(false);

    watch->Timer1Timer([] {});

    ASSERT_EQ(tray.balloons.size(), 1);
    EXPECT_EQ(tray.balloons[0].seconds, 10);
    EXPECT_TRUE(tray.balloons[0].text.startsWith("Project \"Anna_Lind_2026_2_20\" is completed!!!\r\n"));
    EXPECT_EQ(waitingNow().size(), 28) << "four files still wait";
    EXPECT_FALSE(QDir(tributes + "Anna_Lind_2026_2_20").exists());
    EXPECT_EQ(tray.toolTip(), "Vellora Agent");
    EXPECT_FALSE(state.FinishedNoticePending);
    EXPECT_EQ(checkTimer.interval(), 3 * 60000) << "the interval is read again at every check";
    EXPECT_TRUE(checkTimer.isActive());
}

TEST_F(ProjectWatchTest, CheckAndDownloadFetchesEveryWaitingFileReportsItAndRepeatsTheNoticeUntilAnswered)
{
    const QString folder = completedProject("Anna_Lind_2026_2_20");
    setAutoDownload(false);  // the menu's command downloads anyway

    watch->CheckProjects1Click(CheckMode::Download);

    for (const char* name : {"Tribute_DVD.iso", "Case_Cover.jpg"}) {
        const QString local = tributes + folder + QString::fromUtf8(name);
        ASSERT_TRUE(QFile::exists(local)) << local.toStdString();
        EXPECT_EQ(digestOf(local), digestOf(serverFile(folder + QString::fromUtf8(name))));
    }
    EXPECT_TRUE(waitingNow().isEmpty()) << "both downloads were reported";
    EXPECT_TRUE(journal().contains("26;")) << journal().toStdString();
    EXPECT_TRUE(journal().contains("30;")) << journal().toStdString();
    ASSERT_EQ(tray.balloons.size(), 1);
    EXPECT_EQ(tray.balloons[0].text, "Download finished for \"Anna_Lind_2026_2_20\"!!!\r\nClick here to burn/print with Vellora.");
    EXPECT_EQ(tray.balloons[0].seconds, 50);
    EXPECT_TRUE(state.FinishedNoticePending);
    EXPECT_EQ(state.LastIsVideo, 0) << "the artwork came last";
    EXPECT_EQ(tray.icons.last(), 0);
    EXPECT_FALSE(state.Busy);

    watch->Timer2Timer();
    EXPECT_EQ(tray.balloons.size(), 2) << "the notice repeats until answered";
    state.NoticeAcknowledged = true;
    watch->Timer2Timer();
    EXPECT_EQ(tray.balloons.size(), 2);
}

TEST_F(ProjectWatchTest, CheckOnlyNamesTheProjectInTheToolTipAndNothingWaitingIsSaidOnlyWhenAsked)
{
    watch->Timer1Timer([] {});
    watch->CheckProjects1Click(CheckMode::CheckOnly);
    EXPECT_EQ(t.dialogs->texts(), QStringList{"There are no completed projects!"}) << "from the menu only";

    completedProject("Anna_Lind_2026_2_20");
    watch->CheckProjects1Click(CheckMode::CheckOnly);
    EXPECT_EQ(tray.toolTip(),
              "Project \"Anna_Lind_2026_2_20\" is completed!!!|Click \"Check and Download Projects\" to start the download.");
    EXPECT_TRUE(tray.balloons.isEmpty());
    EXPECT_EQ(waitingNow().size(), 14);
}

TEST_F(ProjectWatchTest, AFailedDownloadStopsTheCheckAfterReportingTheFilesBeforeIt)
{
    const QString first = completedProject("Anna_Lind_2026_2_20");
    const QString second = completedProject("Bo_Berg_2026_2_20");
    ASSERT_TRUE(QFile::remove(serverFile(first + "Case_Cover.jpg")));  // the second of four
    t.dialogs->answerYesNo(false);                                 // "Try Again?" after the retry

    watch->CheckProjects1Click(CheckMode::Download);

    EXPECT_TRUE(QFile::exists(tributes + first + "Tribute_DVD.iso"));
    EXPECT_FALSE(QFile::exists(tributes + second + "Tribute_DVD.iso")) << "the files after a failure wait";
    EXPECT_EQ(waitingNow().size(), 21) << "only the first was reported";
    EXPECT_TRUE(tray.balloons.isEmpty()) << "no \"Download finished\"";
    EXPECT_TRUE(journal().contains("31;")) << journal().toStdString();
    EXPECT_FALSE(state.FinishedNoticePending);
}

TEST_F(ProjectWatchTest, RecentProjectsListEveryFileAndFetchOneFromAFolderWithAnAmpersand)
{
    const QString folder = completedProject("Anna_&_Bo_2026_2_20");
    QMenu recent;
    watch->rebuildRecentProjects(recent);
    ASSERT_EQ(recent.actions().size(), 1);
    QMenu* project = recent.actions()[0]->menu();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->title(), "Anna_&&_Bo_2026_2_20/Completed_Tribute") << "shown as it is, not as a shortcut";
    ASSERT_EQ(project->actions().size(), 2);

    QAction* dvd = project->actions()[0];
    watch->RecentProjects1Click(*dvd);
    EXPECT_EQ(digestOf(tributes + folder + "Tribute_DVD.iso"), digestOf(serverFile(folder + "Tribute_DVD.iso")));
    EXPECT_EQ(state.LastIsVideo, 1);
    EXPECT_TRUE(state.FinishedNoticePending);
    EXPECT_EQ(waitingNow().size(), 7) << "the recent download was reported too";
}

} // namespace
