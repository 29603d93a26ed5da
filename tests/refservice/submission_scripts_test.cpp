// What a submission sends besides the project: the agreement, the notification mail, bug reports.

#include "service_test_base.h"

#include <QFile>

#include <httplib.h>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The same agreement is served in two ways: as plain lines to a POST with the account's identity,
// and as an HTML page to a GET without any.
TEST_F(ServiceTest, AgreementComesAsTextLinesAndAsThePageOfTheDialog)
{
    const ScriptReply reply = post("ClientAgreement.php", withIdentity({}));
    ASSERT_GT(reply.lines.size(), 3u);
    // The other scripts begin with a status line. A client that skipped the first line here would
    // lose agreement text.
    EXPECT_NE(reply.lines[0], "success");  // every line is agreement text

    httplib::Client http("127.0.0.1", service.httpPort());
    const auto page = http.Get("/ClientAgreement.htm");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_THAT(page->get_header_value("Content-Type"), HasSubstr("text/html"));
    for (const std::string& line : reply.lines) {
        // Lines with these characters are left out because a page has to write them as entities,
        // "&" as "&amp;" for example, and the plain text would not be found. An empty line passes,
        // as it is part of any text.
        if (line.find_first_of("<>&\"") == std::string::npos) {
            EXPECT_THAT(page->body, HasSubstr(line));
        }
    }
}

TEST_F(ServiceTest, MailsAreKeptInTheOutboxAsMessageFiles)
{
    // The content has line breaks, an empty line, runs of blanks and markup, so that any trimming
    // or reformatting on the way to the store shows up below.
    const std::string content = "Honoree's Name: John Smith\r\n<br> Messages or special requests:    one\r\n   two\r\n\r\n"
                                "<br> Funeral Home email address: a@b.test";
    EXPECT_THAT(post("send_mail4.php", withIdentity({{"to", "first@harbor.test, second@harbor.test"},
                                                     {"subject", "Harbor Home (John Smith)"},
                                                     {"from", "family@x.test"},
                                                     {"replyto", "family@x.test"},
                                                     {"mail_content", content}}))
                    .lines,
                ElementsAre("success"));
    // No notification addresses: an empty recipient list is kept as it is.
    EXPECT_THAT(post("send_mail4.php", withIdentity({{"to", ""},
                                                     {"subject", "S"},
                                                     {"from", "f@x.test"},
                                                     {"replyto", "f@x.test"},
                                                     {"mail_content", "c"}}))
                    .lines,
                ElementsAre("success"));

    // Mails are numbered from 1 in the order they came, and the number is also the name of the
    // file in the outbox. The content must stand unchanged between its two marker lines.
    const std::string text = shown();
    EXPECT_THAT(text, HasSubstr("mails: 2\n  mail 1 (outbox/1.eml)\n    to: first@harbor.test, second@harbor.test\n"
                                "    subject: Harbor Home (John Smith)\n    from: family@x.test\n"
                                "    replyto: family@x.test\n--- mail_content\n" + content + "\n--- end\n"));
    // The empty recipient list still prints its "to:" line, with nothing after the blank.
    EXPECT_THAT(text, HasSubstr("  mail 2 (outbox/2.eml)\n    to: \n"));

    QFile eml(service.dataDir() + QStringLiteral("outbox/1.eml"));
    // Opened without QIODevice::Text, which would turn CR LF into LF and make the checks below
    // fail.
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    const std::string message = eml.readAll().toStdString();
    EXPECT_THAT(message, HasSubstr("From: family@x.test\r\nTo: first@harbor.test, second@harbor.test\r\n"
                                   "Reply-To: family@x.test\r\nSubject: Harbor Home (John Smith)\r\n"));
    // The first empty line ends the headers. The content follows byte for byte, including the
    // empty line it has itself.
    EXPECT_THAT(message, HasSubstr("\r\n\r\n" + content + "\r\n"));
}

TEST_F(ServiceTest, BugReportsAreStoredWithTheirFileNames)
{
    // Both reports have the same title and description file, so the count of 2 shows that equal
    // reports are not merged. The second sends screenshot_file with an empty value, which counts
    // as present and is accepted, unlike a field that is left out.
    for (const char* screenshot : {"46003_5123456789.jpg", ""})
        EXPECT_THAT(post("upload_bug_report.php", withIdentity({{"title", "Access violation at address 0041"},
                                                               {"desc_file", "bug_46003_5123456789.txt"},
                                                               {"screenshot_file", screenshot}}))
                        .lines,
                    ElementsAre("success"));
    // One expected string covers both reports, which also fixes their order: the one with a
    // screenshot was sent first.
    EXPECT_THAT(shown(), HasSubstr("bug reports: 2\n"
                                   "  title: Access violation at address 0041\n"
                                   "  desc_file: bug_46003_5123456789.txt\n"
                                   "  screenshot_file: 46003_5123456789.jpg\n"
                                   "  title: Access violation at address 0041\n"
                                   "  desc_file: bug_46003_5123456789.txt\n"
                                   "  screenshot_file: \n"));
}

} // namespace
} // namespace vl::test
