// The service's aids for client tests: the request record and the fault switch.

#include "service_test_base.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using Pair = QPair<QString, QString>;

TEST_F(ServiceTest, RecordsEachRequestsFieldsInOrderWithThePasswordMasked)
{
    EXPECT_EQ(service.requestCount(QStringLiteral("upload_user_log2.php")), 0);
    EXPECT_TRUE(service.lastRequestFields(QStringLiteral("upload_user_log2.php")).isEmpty());

    post("upload_user_log2.php", withIdentity({{"log_as_str", "first"}}));
    post("upload_user_log2.php", {{"p", "wrong"}, {"uid", "x"}, {"log_as_str", "second"}});
    EXPECT_EQ(service.requestCount(QStringLiteral("upload_user_log2.php")), 2);
    // Refused requests are recorded too, in the order their fields came.
    EXPECT_EQ(service.lastRequestFields(QStringLiteral("upload_user_log2.php")),
              (QList<Pair>{{"p", "***"}, {"uid", "x"}, {"log_as_str", "second"}}));

    // Values come back decoded, byte for byte.
    post("upload_user_log2.php", withIdentity({{"log_as_str", "a&b=c %d\r\n\xc3\xa9"}}));
    EXPECT_EQ(service.lastRequestFields(QStringLiteral("upload_user_log2.php")),
              (QList<Pair>{{"uid", QString::number(uid)},
                           {"p", "***"},
                           {"log_as_str", QString::fromUtf8("a&b=c %d\r\n\xc3\xa9")}}));
}

TEST_F(ServiceTest, FaultSwitchShowsEachModeUntilCleared)
{
    const Fields fields = withIdentity({{"log_as_str", "entry"}});
    struct Case {
        const char* mode;
        int status;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"http500", 500, {"error", "fault set for this script"}},
        {"notsuccess", 200, {"error", "fault set for this script"}},
    };
    for (const Case& c : cases) {
        service.setFault(QStringLiteral("upload_user_log2.php"), QString::fromLatin1(c.mode));
        const ScriptReply reply = post("upload_user_log2.php", fields);
        EXPECT_EQ(reply.status, c.status) << c.mode;
        EXPECT_EQ(reply.lines, c.lines) << c.mode;
        // Other scripts are not touched.
        EXPECT_THAT(post("upload_user_events2.php", withIdentity({{"log_as_str", ""}})).lines, ElementsAre("success"));
    }
    EXPECT_THAT(shown(), ::testing::HasSubstr("logs: 0\n"));  // faulted requests changed nothing
    EXPECT_EQ(service.requestCount(QStringLiteral("upload_user_log2.php")), 2);

    service.setFault(QStringLiteral("upload_user_log2.php"), QStringLiteral("delay:300"));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_THAT(post("upload_user_log2.php", fields).lines, ElementsAre("success"));
    EXPECT_GE(elapsed.elapsed(), 300);

    service.setFault(QStringLiteral("upload_user_log2.php"), QString());
    EXPECT_THAT(post("upload_user_log2.php", fields).lines, ElementsAre("success"));
    EXPECT_THAT(shown(), ::testing::HasSubstr("logs: 2\n"));
}

TEST_F(ServiceTest, UnknownFaultModeIsRefusedByTheCommand)
{
    EXPECT_THROW(service.setFault(QStringLiteral("upload_user_log2.php"), QStringLiteral("sometimes")),
                 std::runtime_error);
    EXPECT_THROW(service.setFault(QStringLiteral("upload_user_log2.php"), QStringLiteral("delay:-5")),
                 std::runtime_error);
}

} // namespace
} // namespace vl::test
