// The service under abuse: what anybody may post costs it little disk (the request record), and a
// body of another kind than a form is refused with a reason.

#include "service_test_base.h"

#include <QFile>
#include <QFileInfo>

#include <httplib.h>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RequestLogTest : public ServiceTest {
protected:
    // A new QFileInfo for each call, because one object may keep an old size. A file not yet there
    // counts as 0.
    qint64 recordSize() const { return QFileInfo(service.dataDir() + QStringLiteral("requests.log")).size(); }
};

TEST_F(RequestLogTest, OnlyCheckedRequestsAreRecordedAndOnlyInPart)
{
    const std::string big(1024 * 1024, '~');  // each byte would be recorded as %7E
    const qint64 before = recordSize();
    // The first request names no account, the second a real uid with a wrong password.
    for (const Fields& anonymous : {Fields{{"log_as_str", big}}, Fields{{"uid", std::to_string(uid)}, {"p", "wrong"}, {"log_as_str", big}}}) {
        EXPECT_THAT(post("upload_user_log2.php", anonymous).lines, ElementsAre("error", ::testing::_));
    }
    EXPECT_EQ(recordSize(), before) << "nothing recorded without an account";

    EXPECT_THAT(post("upload_user_log2.php", withIdentity({{"log_as_str", big}})).lines, ElementsAre("success"));
    // The value is cut to 1024 characters, 3072 bytes once each '~' is written as %7E, which
    // leaves about 1 KB for the rest of the line.
    EXPECT_LT(recordSize() - before, 4 * 1024);
    const auto fields = service.lastRequestFields(QStringLiteral("upload_user_log2.php"));
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[2].second, QString(1024, '~') + "...(1048576 bytes)");

    Fields many;
    // With uid and p this sends 1002 fields, of which 64 are recorded.
    for (int i = 0; i < 1000; ++i) many.emplace_back("f" + std::to_string(i), "v");
    post("get_themes2.php", withIdentity(many));
    EXPECT_EQ(service.lastRequestFields(QStringLiteral("get_themes2.php")).size(), 64);
}

TEST_F(RequestLogTest, TheRecordIsMovedAsideAtItsSizeLimit)
{
    Fields wide;  // about 200 KB recorded per request
    for (int i = 0; i < 64; ++i) wide.emplace_back("f" + std::to_string(i), std::string(1024, '~'));
    // uid, p and 62 of the wide fields fit in the 64 recorded. 62 times 1024 times 3 is 190464
    // bytes a line, so 45 lines make about 8.57 million: enough to pass 8 MiB (8388608) once, but
    // not twice.
    for (int i = 0; i < 45; ++i) post("get_themes2.php", withIdentity(wide));
    const qint64 kept = recordSize();
    QFile asideFile(service.dataDir() + QStringLiteral("requests.log.1"));
    ASSERT_TRUE(asideFile.open(QIODevice::ReadOnly));
    const QByteArray aside = asideFile.readAll();
    EXPECT_GE(aside.size(), 8 * 1024 * 1024);
    EXPECT_LT(aside.size(), 9 * 1024 * 1024) << "moved aside with the line that reached the limit";
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 8 * 1024 * 1024);
    // One line per request: those moved aside and those in the current record must add up to the
    // 45 sent.
    EXPECT_EQ(aside.count('\n') + service.requestCount(QStringLiteral("get_themes2.php")), 45) << "no line lost";
}

TEST_F(ServiceTest, AScriptRefusesOtherBodiesThanFormsWith415)
{
    httplib::Client client("127.0.0.1", service.httpPort());
    const std::string identity = formBody(withIdentity({}));
    const httplib::MultipartFormDataItems parts = {{"uid", std::to_string(uid), "", ""},
                                                   {"p", account.password.toStdString(), "", ""}};
    const auto multipart = client.Post("/get_themes2.php", parts);
    ASSERT_TRUE(multipart);
    EXPECT_EQ(multipart->status, 415);
    EXPECT_THAT(multipart->body, HasSubstr("unsupported content type multipart/form-data"));
    // The trailing X in the last type shows that the whole name is compared, not just its
    // beginning. The body is one that is accepted below, so the type alone causes the refusal.
    for (const char* type : {"application/json", "text/plain", "application/x-www-form-urlencodedX"}) {
        const auto refused = client.Post("/get_themes2.php", identity, type);
        ASSERT_TRUE(refused) << type;
        EXPECT_EQ(refused->status, 415) << type;
        EXPECT_EQ(refused->body.rfind("error\r\nunsupported content type " + std::string(type), 0), 0u) << refused->body;
    }
    // Letter case and the charset parameter do not count.
    const auto form = client.Post("/get_themes2.php", identity, "Application/X-WWW-Form-Urlencoded; charset=UTF-8");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    EXPECT_EQ(form->body.rfind("success", 0), 0u) << form->body;
}

} // namespace
} // namespace vl::test
