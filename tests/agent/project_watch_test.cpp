// The watch for completed projects against the reference service and its FTP space, with a tray that
// records what it shows.
#include "agent/project_watch.h"

#include "support/agent_watch_fixture.h"
#include "support/event_records.h"
#include "support/file_digest.h"
#include "support/raw_http_server.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// The second base brings the service, the tray, the state and the watch. The watch is started in
// SetUp, once the service exists and can give its FTP address.
struct ProjectWatchTest : ::testing::Test, AgentWatchFixture {
    void SetUp() override { startWatch(service.ftpAddress()); }
};

TEST_F(ProjectWatchTest, TheTimerWithoutAutoDownloadAnnouncesTheFirstProjectAndDownloadsNothing)
{
    completedProject("Anna_Lind_2026_2_20");
    completedProject("Bo_Berg_2026_2_20");
    setAutoDownload(false);

    // The check has finished when the call returns, so its effects can be read at once. The empty
    // function is the callback the handler asks for.
    watch->Timer1Timer([] {});

    ASSERT_EQ(tray.balloons.size(), 1);
    EXPECT_EQ(tray.balloons[0].seconds, 10);
    EXPECT_TRUE(tray.balloons[0].text.startsWith("Project \"Anna_Lind_2026_2_20\" is completed!!!\r\n"));
    // waitingNow returns raw lines, seven for each file. Two projects of two files make 2 * 2 * 7
    // = 28, so announcing a project reports nothing to the service.
    EXPECT_EQ(waitingNow().size(), 28) << "four files still wait";
    EXPECT_FALSE(QDir(tributes + "Anna_Lind_2026_2_20").exists());
    EXPECT_EQ(tray.toolTip(), "Vellora Agent");
    EXPECT_FALSE(state.FinishedNoticePending);
    EXPECT_EQ(checkTimer.interval(), 3 * 60000) << "the interval is read again at every check";
    EXPECT_TRUE(checkTimer.isActive());
}

TEST_F(ProjectWatchTest, CheckAndDownloadFetchesEveryWaitingFileReportsItAndRepeatsTheNoticeUntilAnswered)
{
    // The returned folder ends with a slash and is the same on both sides: after `tributes` it is
    // the local copy, and through serverFile it is the original.
    const QString folder = completedProject("Anna_Lind_2026_2_20");
    setAutoDownload(false);  // the menu's command downloads anyway

    watch->CheckProjects1Click(CheckMode::Download);

    for (const char* name : {"Tribute_DVD.iso", "Case_Cover.jpg"}) {
        const QString local = tributes + folder + QString::fromUtf8(name);
        ASSERT_TRUE(QFile::exists(local)) << local.toStdString();
        EXPECT_EQ(fileSha256(local), fileSha256(serverFile(folder + QString::fromUtf8(name))));
    }
    EXPECT_TRUE(waitingNow().isEmpty()) << "both downloads were reported";
    const QList<Event> events = journalEvents(env);
    EXPECT_TRUE(events.contains(Event::DvdDownloaded)) << ::testing::PrintToString(events);
    EXPECT_TRUE(events.contains(Event::ArtworkDownloaded)) << ::testing::PrintToString(events);
    ASSERT_EQ(tray.balloons.size(), 1);
    EXPECT_EQ(tray.balloons[0].text, "Download finished for \"Anna_Lind_2026_2_20\"!!!\r\nClick here to burn/print with Vellora.");
    EXPECT_EQ(tray.balloons[0].seconds, 50);
    EXPECT_TRUE(state.FinishedNoticePending);
    EXPECT_EQ(state.LastIsVideo, 0) << "the artwork came last";
    EXPECT_EQ(tray.icons.last(), TrayIcon::Idle);
    EXPECT_FALSE(state.Busy);

    // Its 50 seconds run from the first showing: each repetition shows what is left of them, and
    // then the notice has timed out.
    watch->Timer2Timer();
    ASSERT_EQ(tray.balloons.size(), 2) << "the notice repeats until answered";
    EXPECT_EQ(tray.balloons[1].seconds, 50);
    // 30 of the 50 seconds are used up, so 20 are left to show. This time the check timer repeats
    // the notice, which shows that both timers do so and share one deadline.
    t.clock->advanceMs(30000);
    watch->Timer1Timer([] {});
    ASSERT_EQ(tray.balloons.size(), 3);
    EXPECT_EQ(tray.balloons[2].seconds, 20);
    // 30000 + 20000 ms use up the full 50 seconds. Nothing is left to show, so this tick adds no
    // balloon and marks the notice as answered.
    t.clock->advanceMs(20000);
    watch->Timer2Timer();
    EXPECT_EQ(tray.balloons.size(), 3);
    EXPECT_TRUE(state.NoticeAcknowledged) << "timed out";
    // Once the notice is answered, the check timer stays quiet as well.
    watch->Timer1Timer([] {});
    EXPECT_EQ(tray.balloons.size(), 3);
}

TEST_F(ProjectWatchTest, CheckOnlyNamesTheProjectInTheToolTipAndNothingWaitingIsSaidOnlyWhenAsked)
{
    // The timer's run comes first and must say nothing. The single text found after both runs
    // therefore belongs to the menu's check.
    watch->Timer1Timer([] {});
    watch->CheckProjects1Click(CheckMode::CheckOnly);
    EXPECT_EQ(t.dialogs->texts(), QStringList{"There are no completed projects!"}) << "from the menu only";

    completedProject("Anna_Lind_2026_2_20");
    watch->CheckProjects1Click(CheckMode::CheckOnly);
    // The tray is handed the text with its bar still in it; breaking the line there is the work of
    // shownToolTip.
    EXPECT_EQ(tray.toolTip(),
              "Project \"Anna_Lind_2026_2_20\" is completed!!!|Click \"Check and Download Projects\" to start the download.");
    EXPECT_TRUE(tray.balloons.isEmpty());
    EXPECT_EQ(waitingNow().size(), 14);
}

TEST_F(ProjectWatchTest, AFailedDownloadStopsTheCheckAfterReportingTheFilesBeforeIt)
{
    const QString first = completedProject("Anna_Lind_2026_2_20");
    const QString second = completedProject("Bo_Berg_2026_2_20");
    // The file goes away only after the project was completed, so the service still lists it while
    // the FTP server can no longer deliver it.
    ASSERT_TRUE(QFile::remove(serverFile(first + "Case_Cover.jpg")));  // the second of four
    // The answer has to be queued before the check, because the question comes up while
    // CheckProjects1Click is still running. "No" gives the file up.
    t.dialogs->answerYesNo(false);                                 // "Try Again?" after the retry

    watch->CheckProjects1Click(CheckMode::Download);

    EXPECT_TRUE(QFile::exists(tributes + first + "Tribute_DVD.iso"));
    EXPECT_FALSE(QFile::exists(tributes + second + "Tribute_DVD.iso")) << "the files after a failure wait";
    // Four files make 28 lines; the one that was fetched and reported takes 7 away. The failed
    // file and the two of the second project are still listed.
    EXPECT_EQ(waitingNow().size(), 21) << "only the first was reported";
    EXPECT_TRUE(tray.balloons.isEmpty()) << "no \"Download finished\"";
    const QList<Event> events = journalEvents(env);
    EXPECT_TRUE(events.contains(Event::ArtworkDownloadFailed)) << ::testing::PrintToString(events);
    EXPECT_FALSE(state.FinishedNoticePending);
}

TEST_F(ProjectWatchTest, RecentProjectsListEveryFileAndFetchOneFromAFolderWithAnAmpersand)
{
    const QString folder = completedProject("Anna_&_Bo_2026_2_20");
    QMenu recent;
    watch->rebuildRecentProjects(recent);
    watch->rebuildRecentProjects(recent);
    // findChildren counts child objects, not menu entries. Old submenus therefore have to be
    // deleted on a rebuild; clearing the actions alone would leave two here.
    EXPECT_EQ(recent.findChildren<QMenu*>().size(), 1) << "each rebuild replaces the project submenus";
    ASSERT_EQ(recent.actions().size(), 1);
    QMenu* project = recent.actions()[0]->menu();
    ASSERT_NE(project, nullptr);
    // In a Qt menu a single ampersand marks the shortcut letter and a doubled one is shown as a
    // plain ampersand. title() returns the text with the doubling. The folder used for the
    // download keeps its single ampersand.
    EXPECT_EQ(project->title(), "Anna_&&_Bo_2026_2_20/Completed_Tribute") << "shown as it is, not as a shortcut";
    ASSERT_EQ(project->actions().size(), 2);

    QAction* dvd = project->actions()[0];
    watch->RecentProjects1Click(*dvd);
    EXPECT_EQ(fileSha256(tributes + folder + "Tribute_DVD.iso"), fileSha256(serverFile(folder + "Tribute_DVD.iso")));
    EXPECT_EQ(state.LastIsVideo, 1);
    EXPECT_TRUE(state.FinishedNoticePending);
    // The project began with two files, 14 lines; reporting the DVD leaves the 7 of the cover.
    EXPECT_EQ(waitingNow().size(), 7) << "the recent download was reported too";
}

// The recent-files reply carries each file's flags; the report repeats them as they came, here for an
// artwork file that is no case cover.
TEST_F(ProjectWatchTest, ARecentDownloadReportsTheFlagsTheListCarried)
{
    const QString folder = completedProject("Anna_Lind_2026_2_20");
    RawHttpServer raw;
    // From here the requests go to the raw server, so the test decides what the list says. The
    // files themselves still come from the reference service's FTP space, which is why the project
    // was made first.
    t->settings.ServiceBaseUrl = raw.url("/");
    // The service sends folders without the closing slash that completedProject adds.
    const QString serverFolder = folder.chopped(1);
    // The last six lines are one file in the form without a project name: project 7, file 42, both
    // flags 0, then folder and file name. A report that worked the flags out from the name
    // Case_Cover.jpg would differ from them.
    raw.queueReply(RawHttpServer::reply(200, "OK", ("success\r\n1\r\n7\r\n42\r\n0\r\n0\r\n" + serverFolder
                                                       + "\r\nCase_Cover.jpg\r\n").toUtf8()));
    QMenu recent;
    watch->rebuildRecentProjects(recent);
    ASSERT_EQ(recent.actions().size(), 1);
    watch->RecentProjects1Click(*recent.actions()[0]->menu()->actions()[0]);

    // The first request fetched the list when the menu was rebuilt; the second is the report sent
    // after the download.
    ASSERT_TRUE(raw.waitForRequests(2));
    const ParsedRequest report = ParsedRequest::parse(raw.requests()[1]);
    EXPECT_TRUE(report.body.endsWith("&project_id=7&file_id=42&is_video=0&is_casecover=0")) << report.body.toStdString();
    EXPECT_EQ(fileSha256(tributes + folder + "Case_Cover.jpg"), fileSha256(serverFile(folder + "Case_Cover.jpg")));
}

} // namespace
