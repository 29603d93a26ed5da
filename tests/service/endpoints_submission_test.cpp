// The routines of the service scripts over real HTTP against the reference service: the fields as
// the service received them, what each routine returns, and what it shows.
#include "endpoints_fixture.h"

#include "support/raw_http_server.h"

#include "service/bug_report_routine.h"
#include "service/catalogue_routines.h"
#include "service/download_routines.h"
#include "service/mail_text.h"
#include "service/order_routine.h"
#include "service/service_request.h"
#include "service/submission_routines.h"

#include <functional>

using namespace vl;
using namespace vl::test;

namespace {

// One full submission is followed through to its three results: the fields that arrive, the id
// handed back through the reference argument, and what the user sees. The last is only the job
// text, since a successful save shows no message.
TEST_F(EndpointsTest, SaveProjectSendsTheTributeAndTakesTheNewProjectId)
{
    qint64 projectId = 0;
    ASSERT_TRUE(SaveProject_db(*t, sampleTribute(), projectId)) << shownTexts().join("|").toStdString();

    EXPECT_GT(projectId, 0);
    // The same name goes out in two forms. In ftp_dir blanks become underscores and the "&" stays,
    // while in the text fields the "&" turns into a blank, so "Anna & Bo Lind" arrives with three
    // blanks in a row. ftp_dir ends with the day of death without leading zeros, 2026_2_20 for
    // 20260220. Stamps have 17 digits down to the millisecond: 20260227093000005 is 09:30:00.005.
    // A line break in the comment travels as "_._".
    EXPECT_EQ(received("save_project2.php"), expected({
                                                 {"ftp_dir", "Anna_&_Bo_Lind_2026_2_20"},
                                                 {"date_started", "20260227093000005"},
                                                 {"date_finished", "20260228130405678"},
                                                 {"deceased_name", "Anna   Bo Lind"},
                                                 {"birth_date", "19311225000000000"},
                                                 {"death_date", "20260220000000000"},
                                                 {"visit_date", "20260226000000000"},
                                                 {"family_member", "Eva   Co"},
                                                 {"user_comment", "Play her song_._No lilies"},
                                             }));
    EXPECT_EQ(jobTexts, QStringList{"saving project"});
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(service.show("harbor").contains("Anna_&_Bo_Lind_2026_2_20")) << service.show("harbor").toStdString();

    // Saving the same tribute again makes a new project with an id of its own, so a repeated call
    // is not harmless: it registers the tribute twice.
    qint64 secondId = 0;
    ASSERT_TRUE(SaveProject_db(*t, sampleTribute(), secondId));
    EXPECT_NE(secondId, projectId);
}

// The project id is 64-bit all the way; an id below 1 registers nothing.
TEST_F(EndpointsTest, SaveProjectTakesA64BitIdAndRefusesOneBelowOne)
{
    // The reference service hands out its own ids, so the base URL is pointed at a raw server
    // whose replies can carry any id. It must be set before the call.
    RawHttpServer raw;
    t->settings.ServiceBaseUrl = raw.url("/");
    // 5000000000 does not fit in 32 bits; cut down to them it would come back as 705032704. In the
    // refused rows the expected id is 17, the value the variable holds before the call, which
    // shows that a refusal leaves the caller's id untouched.
    const struct {
        QByteArray replyId;
        bool saved;
        qint64 id;
    } cases[] = {{"5000000000", true, 5000000000}, {"0", false, 17}, {"-3", false, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replyId.toStdString());
        // The id is the third line of the reply, after "success" and a text line, and needs no
        // line break behind it.
        raw.queueReply(RawHttpServer::reply(200, "OK", "success\r\nsaved\r\n" + c.replyId));
        qint64 projectId = 17;
        EXPECT_EQ(SaveProject_db(*t, sampleTribute(), projectId), c.saved);
        EXPECT_EQ(projectId, c.id);
        // A refused id is silent for the user even though the reply says "success"; the caller
        // learns of it from the return value, and the activity log records the id as it was
        // received.
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("|").toStdString();
        if (!c.saved) {
            EXPECT_TRUE(activityLog().contains("save_project2.php answered the project id " + c.replyId))
                << activityLog().toStdString();
        }
    }
}

TEST_F(EndpointsTest, AFileListOfTwoThousandScansIsSaved)
{
    const qint64 projectId = registerProject();
    QString files;
    // Each number is padded to four digits, so every entry has 49 characters and the whole list
    // comes to 98000. The names keep their "&" here, which also has to get through the form
    // encoding without splitting the field.
    for (int i = 1; i <= 2000; ++i)
        files += QStringLiteral("6000123456Scanned_Photos/Anna_&_Bo_Lind_%1.jpg;").arg(i, 4, 10, QLatin1Char('0'));
    // Guards the test itself: if the entries were ever shortened, the list could drop below the
    // size that this test is meant to exceed.
    ASSERT_GT(files.size(), 8192);

    EXPECT_TRUE(SaveProjectFiles_db(*t, projectId, files)) << shownTexts().join("|").toStdString();
    // The count comes from the service's own record of the project, so a list cut off on the way
    // would fail here even if the routine returned true.
    const QString shown = service.show("harbor");
    EXPECT_TRUE(shown.contains("files: 2000\n")) << shown.left(2000).toStdString();
}

// The recipients come from the session's notification addresses, while the text passed in fills
// both "from" and "replyto". The expected content is built with the system locale, because the
// dates in the mail follow the machine the test runs on.
TEST_F(EndpointsTest, SendMailSendsTheNinePiecesToTheNotificationAddresses)
{
    EXPECT_TRUE(SendMail_db(*t, sampleTribute(), "family@lind.test, eva@lind.test"));
    EXPECT_EQ(received("send_mail4.php"),
              expected({
                  {"to", "first@harbor.test, second@harbor.test, third@harbor.test"},
                  {"subject", "Harbor Funeral Home (Anna & Bo Lind)"},
                  {"from", "family@lind.test, eva@lind.test"},
                  {"replyto", "family@lind.test, eva@lind.test"},
                  {"mail_content", summaryMailText(sampleTribute(), t->settings, QLocale::system())},
              }));
    EXPECT_TRUE(jobTexts.isEmpty());

    // No notification address: an empty "to"; whatever the service makes of it, the mail is silent.
    t->session.NotifyAddresses.clear();
    // The return value is left unchecked, as it depends on how the service treats an empty
    // recipient. Only the request and the absence of a message are fixed.
    SendMail_db(*t, sampleTribute(), "family@lind.test");
    const Fields sent = service.lastRequestFields("send_mail4.php");
    // The identity takes the first two places of a request, so "to" is at index 2. The size is
    // asserted first because at() must not be called beyond the end of the list.
    ASSERT_GE(sent.size(), 3);
    EXPECT_EQ(sent.at(2), (QPair<QString, QString>("to", "")));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("|").toStdString();
}

// Routines whose request is the identity plus a few plain fields.
TEST_F(EndpointsTest, EachRoutineSendsItsFieldsInOrderAndShowsItsJobText)
{
    // The rows that save files and themes need a project the service already knows, so one is
    // registered before the table is built.
    const qint64 projectId = registerProject();
    jobTexts.clear();
    // Filled beforehand so that the agreement row can show that its lines are added behind what
    // the list already holds.
    QStringList agreement{"kept"};

    struct Row {
        QString script;
        std::function<bool()> call;
        Fields fields;
        QString jobText;
        bool result;
    };
    // The agreement row expects false although its request goes through, because its reply does
    // not begin with "success". The order row has an item with quantity 0, so the request is still
    // sent, but with an empty item text and sums of "0".
    const QList<Row> rows = {
        {"upload_bug_report.php",
         [&] { return UploadBugReport_db(*t, "Crash on Next", "bug_1.txt", "bug_1.jpg"); },
         {{"title", "Crash on Next"}, {"desc_file", "bug_1.txt"}, {"screenshot_file", "bug_1.jpg"}},
         "uploading bug report",
         true},
        {"save_project_files2.php",
         [&] {
             // The "&" in the file name reaches the service as a blank, giving "mom   dad.jpg"
             // with three blanks.
             return SaveProjectFiles_db(*t, projectId,
                                        "2000012345Attached_Photos/mom & dad.jpg;6000000042requests.txt;");
         },
         {{"project_id", QString::number(projectId)},
          {"files", "2000012345Attached_Photos/mom   dad.jpg;6000000042requests.txt;"}},
         "saving project info",
         true},
        {"save_project_themes2.php",
         [&] { return SaveProjectThemes_db(*t, projectId, "12;7;30;"); },
         {{"project_id", QString::number(projectId)}, {"themes", "12;7;30;"}},
         "saving project info",
         true},
        {"get_themes2.php", [&] { QStringList l; return GetThemes_db(*t, l); }, {}, "loading themes list", true},
        {"get_items.php", [&] { QStringList l; return GetItems_db(*t, l); }, {}, "loading items list", true},
        {"get_items_shippings.php",
         [&] { QStringList l; return GetItemsShippings_db(*t, l); },
         {},
         "loading items list",
         true},
        {"save_order.php",
         [&] { return SaveOrder_db(*t, {{7, 0, Money::fromTenThousandths(125000), Money{}}}); },
         {{"items", ""}, {"order_sum", "0"}, {"shipping", "0"}, {"total", "0"}},
         "saving order",
         true},
        {"ClientAgreement.php", [&] { return GetClientAgreement_db(*t, agreement); }, {}, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script.toStdString());
        jobTexts.clear();
        t.dialogs->clear();
        EXPECT_EQ(row.call(), row.result);
        EXPECT_EQ(received(row.script), expected(row.fields));
        // An empty jobText means that no text is shown at all, which is an empty list and not a
        // list holding one empty string.
        EXPECT_EQ(jobTexts, row.jobText.isEmpty() ? QStringList() : QStringList{row.jobText});
        // The job text is there only while the routine runs; when it returns, the status bar must
        // be blank again.
        EXPECT_EQ(t->status.text(StatusBarTexts::CurrentJob), "");
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("|").toStdString();
    }

    // The agreement: every reply line is appended, there is no "success" line to drop.
    ASSERT_GT(agreement.size(), 1);
    EXPECT_EQ(agreement.front(), "kept");
    EXPECT_NE(agreement.at(1), "success");
}

// A user id of 0 stands for nobody logged in. The routine gives up before it shows a job text or
// sends anything, so the caller sees only the false result.
TEST_F(EndpointsTest, ABugReportNeedsALoggedInAccount)
{
    t->session.UserId = 0;
    EXPECT_FALSE(UploadBugReport_db(*t, "title", "bug_1.txt", "bug_1.jpg"));
    EXPECT_EQ(service.requestCount("upload_bug_report.php"), 0);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(jobTexts.isEmpty());
}

// What each routine of the main program shows when the service fails or refuses.
TEST_F(EndpointsTest, FailedAndRefusedRequestsShowTheMessagesOfTheirScript)
{
    const qint64 projectId = registerProject();
    QStringList list;
    // Each script is made to fail in two ways: first with an HTTP error, then with a proper reply
    // that does not begin with "success". showsNotAccepted concerns only the second way; an HTTP
    // error shows its message for every row.
    struct Row {
        QString script;
        std::function<bool()> call;
        bool showsNotAccepted;
        QStringList listAfterRefusal = {};
    };
    const QList<Row> rows = {
        {"upload_bug_report.php", [&] { return UploadBugReport_db(*t, "t", "d.txt", "s.jpg"); }, false},
        {"save_project2.php", [&] { qint64 id = 0; return SaveProject_db(*t, sampleTribute(), id); }, true},
        {"save_project_files2.php",
         [&] { return SaveProjectFiles_db(*t, projectId, "6000000000requests.txt;"); },
         true},
        {"save_project_themes2.php", [&] { return SaveProjectThemes_db(*t, projectId, "1;"); }, true},
        {"save_project_download.php", [&] { return SaveProjectDownload_db(*t, projectId, 1, 1, 0); }, true},
        {"get_user_projects2.php", [&] { return GetUserProjects_db(*t, list); }, true},
        {"get_themes2.php", [&] { return GetThemes_db(*t, list); }, true},
        {"get_items.php", [&] { return GetItems_db(*t, list); }, true},
        {"get_items_shippings.php", [&] { return GetItemsShippings_db(*t, list); }, true},
        {"save_order.php", [&] { return SaveOrder_db(*t, {}); }, true},
        {"ClientAgreement.php",
         [&] { return GetClientAgreement_db(*t, list); },
         false,
         {"error", "fault set for this script"}},  // the agreement keeps whatever came back
        {"send_mail4.php", [&] { return SendMail_db(*t, sampleTribute(), "a@b.test"); }, false},
    };
    const QString notAccepted = notAcceptedMessage("Vellora Online");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script.toStdString());

        service.setFault(row.script, "http500");
        t.dialogs->clear();
        // The list is shared by several rows, so it is emptied before each one; otherwise lines
        // from an earlier row would look like output of this one.
        list.clear();
        EXPECT_FALSE(row.call());
        EXPECT_EQ(shownTexts(),
                  QStringList{notAccepted + "\r\nInternal Server Error\r\nFailed : 500 Internal Server Error"});
        // The log closes with the same two error lines as the message, followed by a semicolon and
        // a line break.
        EXPECT_TRUE(activityLog().endsWith("\r\nInternal Server Error\r\nFailed : 500 Internal Server Error;\r\n"))
            << activityLog().toStdString();
        EXPECT_TRUE(list.isEmpty());

        service.setFault(row.script, "notsuccess");
        t.dialogs->clear();
        EXPECT_FALSE(row.call());
        // The bug report, the mail and the agreement stay silent on a refusal, so their callers
        // have to act on the return value.
        EXPECT_EQ(shownTexts(), row.showsNotAccepted ? QStringList{notAccepted} : QStringList());
        EXPECT_EQ(list, row.listAfterRefusal);
        service.setFault(row.script, "");
    }
}

} // namespace
