// The completed-file lists and the download report, in the main program and in the agent.
#include "endpoints_fixture.h"
#include "support/raw_http_server.h"

#include "service/download_routines.h"
#include "service/http_client.h"
#include "service/service_request.h"
#include "service/submission_routines.h"

#include <QTimer>

using namespace vl;
using namespace vl::test;

namespace {

// Follows two finished files through the three lists: reporting one shortens the waiting list but
// not the list of all downloadable files.
TEST_F(EndpointsTest, CompletedFilesAreListedWaitingAndTakenOffTheWaitingListWhenReported)
{
    // The existing entry shows that the routine appends to the caller's list and leaves it alone
    // when there is nothing to add.
    QStringList projects{"kept"};
    EXPECT_TRUE(GetUserProjects_db(*t, projects)) << "count 0 is a successful reply";
    EXPECT_EQ(projects, QStringList{"kept"});
    EXPECT_EQ(shownTexts(), QStringList{"You have no projects ready for download!"});
    EXPECT_EQ(received("get_user_projects2.php"), expected());
    EXPECT_EQ(jobTexts, QStringList{"loading projects list"});

    const qint64 projectId = registerProject();
    service.complete("harbor", projectId);
    // shownTexts() does not clear what it reads, so the "no projects" message from the first call
    // would still be there for the later check.
    t.dialogs->clear();
    jobTexts.clear();

    projects.clear();
    ASSERT_TRUE(GetUserProjects_db(*t, projects));
    ASSERT_EQ(projects.size(), 24) << projects.join("|").toStdString();  // two files of 12 lines
    EXPECT_EQ(projects.at(0), QString::number(projectId));
    EXPECT_EQ(projects.at(2), "Anna_&_Bo_Lind_2026_2_20");
    EXPECT_TRUE(shownTexts().isEmpty());

    // The agent's lists: the waiting files (7 lines each) and every downloadable file (6 lines each).
    t->policy = ProgramPolicy::agent();
    QStringList waiting;
    ASSERT_TRUE(GetUser_Projects_Files_for_Dload_db(*t, waiting));
    ASSERT_EQ(waiting.size(), 14) << waiting.join("|").toStdString();
    EXPECT_EQ(received("get_user_projects_files_for_dload.php"), expected());
    EXPECT_EQ(waiting.at(0), QString::number(projectId));
    EXPECT_EQ(waiting.at(4), "Anna   Bo Lind") << "the name as registered, \"&\" sent as a blank";

    // Each waiting entry starts with project id, file id, video flag and case cover flag, and
    // these are exactly the values the report sends back.
    const qint64 fileId = waiting.at(1).toLongLong();
    const int isVideo = waiting.at(2).toInt();
    const int isCaseCover = waiting.at(3).toInt();
    EXPECT_TRUE(SaveProjectDownload_db(*t, projectId, fileId, isVideo, isCaseCover));
    EXPECT_EQ(received("save_project_download.php"),
              expected({{"project_id", QString::number(projectId)},
                        {"file_id", QString::number(fileId)},
                        {"is_video", QString::number(isVideo)},
                        {"is_casecover", QString::number(isCaseCover)}}));

    // Lists are appended to, so without this the 7 remaining lines would be added to the 14 from
    // before.
    waiting.clear();
    ASSERT_TRUE(GetUser_Projects_Files_for_Dload_db(*t, waiting));
    EXPECT_EQ(waiting.size(), 7) << "the reported file is no longer waiting";
    EXPECT_NE(waiting.at(1).toLongLong(), fileId);

    QStringList all;
    ASSERT_TRUE(GetUser_Projects_Files_for_Dload_All_db(*t, all));
    // Still 2 files of 6 lines after the report, while the waiting list has dropped to 1 file of 7
    // lines.
    EXPECT_EQ(all.size(), 12) << all.join("|").toStdString();
    EXPECT_EQ(received("get_user_projects_files_for_dload_all.php"), expected());
    EXPECT_TRUE(shownTexts().isEmpty());

    // The main program's report shows its job text.
    t->policy = ProgramPolicy{};
    jobTexts.clear();
    // Reporting the same file a second time is accepted too; here it serves to show the job text.
    EXPECT_TRUE(SaveProjectDownload_db(*t, projectId, fileId, isVideo, isCaseCover));
    EXPECT_EQ(jobTexts, QStringList{"saving project download info"});
}

TEST_F(EndpointsTest, TheAgentsListsAreSkippedWhileItsClientIsBusyAndLogFailuresSilently)
{
    t->policy = ProgramPolicy::agent();
    QStringList lines;

    // Asked while another request of the agent waits for its reply: nothing is sent.
    RawHttpServer slow;
    // The reply is held back so that the client stays busy until the timer callback releases it.
    slow.queueReply(RawHttpServer::reply(200, "OK", "success"), RawHttpServer::Timing::HoldUntilReleased);
    bool skipped = false;
    // Queued before post() because post() runs the event loop while it waits, and the callback
    // fires inside that wait. The second list is asked only if the first was refused, so skipped
    // becomes true only when both return false. Without the release the held reply would not
    // arrive.
    QTimer::singleShot(0, [&] {
        skipped = !GetUser_Projects_Files_for_Dload_db(*t, lines) &&
                  !GetUser_Projects_Files_for_Dload_All_db(*t, lines);
        slow.release();
    });
    t->httpClient->post(slow.url("/get_themes2.php"), "&uid=1");
    EXPECT_TRUE(skipped);
    // The base address still points to the reference service, so a list request that had slipped
    // through would be counted there.
    EXPECT_EQ(service.requestCount("get_user_projects_files_for_dload.php"), 0);
    EXPECT_EQ(service.requestCount("get_user_projects_files_for_dload_all.php"), 0);

    service.setFault("get_user_projects_files_for_dload.php", "http500");
    EXPECT_FALSE(GetUser_Projects_Files_for_Dload_db(*t, lines));
    EXPECT_TRUE(activityLog().endsWith("Internal Server Error\r\nFailed : 500 Internal Server Error;\r\n"))
        << activityLog().toStdString();

    service.setFault("get_user_projects_files_for_dload_all.php", "notsuccess");
    // The HTTP failure above has already been written, so the log is compared with its state just
    // before this call instead of with an empty one.
    const QString logBefore = activityLog();
    EXPECT_FALSE(GetUser_Projects_Files_for_Dload_All_db(*t, lines));
    EXPECT_EQ(activityLog(), logBefore) << "a refusal is not logged";

    // The same list was passed to all four failed calls, and none of them added to it or showed a
    // message.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
}

// Replies the reference service never gives, from a server that answers exactly what it is told.
struct ListReplyTest : EndpointsTest {
    RawHttpServer raw;

    void SetUp() override
    {
        // The base SetUp stores the reference service's address, so it has to run before the next
        // line replaces it; in the other order the prepared replies would not be used.
        EndpointsTest::SetUp();
        t->settings.ServiceBaseUrl = raw.url("/");
    }
    // Has to be called before the routine under test, as the routine returns only once its request
    // is finished.
    void answer(const QByteArray& body) { raw.queueReply(RawHttpServer::reply(200, "OK", body)); }
};

// The second line is the count and the entries follow it. A count of 2 without entries still
// succeeds and stays silent, whereas a count of 0 shows the "no projects" message.
TEST_F(ListReplyTest, AProjectListWithACountButNoLinesAppendsNothing)
{
    answer("success\r\n2\r\n");
    QStringList lines;
    EXPECT_TRUE(GetUserProjects_db(*t, lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(ListReplyTest, AMalformedNumberLineCountsAsAFailedRequest)
{
    const QString failure =
        notAcceptedMessage("Vellora Online") + "\r\n'abc' is not a valid integer value\r\nFailed : 200 OK";
    QStringList lines;

    // The bad text stands where the count belongs. The message still ends in "200 OK" because the
    // HTTP exchange itself succeeded; only the body could not be read.
    answer("success\r\nabc\r\n1\r\n");
    EXPECT_FALSE(GetUserProjects_db(*t, lines));
    EXPECT_EQ(shownTexts(), QStringList{failure});
    EXPECT_TRUE(activityLog().endsWith("'abc' is not a valid integer value\r\nFailed : 200 OK;\r\n"))
        << activityLog().toStdString();

    t.dialogs->clear();
    // A missing line is read as empty text, which is why the message quotes ''. The caller's id
    // keeps its 0.
    answer("success\r\n1\r\n");  // no project id line
    qint64 projectId = 0;
    EXPECT_FALSE(SaveProject_db(*t, sampleTribute(), projectId));
    EXPECT_EQ(projectId, 0);
    EXPECT_EQ(shownTexts(), QStringList{notAcceptedMessage("Vellora Online") +
                                        "\r\n'' is not a valid integer value\r\nFailed : 200 OK"});

    // The agent: logged, no message; a missing count line as well.
    t->policy = ProgramPolicy::agent();
    t.dialogs->clear();
    answer("success\r\n");
    EXPECT_FALSE(GetUser_Projects_Files_for_Dload_db(*t, lines));
    EXPECT_TRUE(activityLog().endsWith("'' is not a valid integer value\r\nFailed : 200 OK;\r\n"))
        << activityLog().toStdString();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

// The count only decides between nothing and everything: 0 drops the line that follows, while 5
// with two lines takes both without complaint.
TEST_F(ListReplyTest, TheAgentsCountIsNotComparedWithTheLines)
{
    t->policy = ProgramPolicy::agent();
    QStringList lines;
    answer("success\r\n0\r\nstray\r\n");
    EXPECT_TRUE(GetUser_Projects_Files_for_Dload_db(*t, lines));
    EXPECT_TRUE(lines.isEmpty()) << "count 0: nothing appended";

    answer("success\r\n5\r\n1\r\n2\r\n");
    EXPECT_TRUE(GetUser_Projects_Files_for_Dload_All_db(*t, lines));
    EXPECT_EQ(lines, (QStringList{"1", "2"}));
}

} // namespace
