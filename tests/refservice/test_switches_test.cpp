// The service's aids for client tests: the request record, the fault switch, and how accounts are
// added.

#include "service_test_base.h"
#include "support/test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::ElementsAre;
using Pair = QPair<QString, QString>;

TEST_F(ServiceTest, RecordsEachRequestsFieldsInOrderWithThePasswordMasked)
{
    EXPECT_EQ(service.requestCount(QStringLiteral("upload_user_log2.php")), 0);
    EXPECT_TRUE(service.lastRequestFields(QStringLiteral("upload_user_log2.php")).isEmpty());

    post("upload_user_log2.php", {{"log_as_str", "first"}, {"p", account.password.toStdString()}, {"uid", std::to_string(uid)}});
    // A request that fails the identity check is not recorded.
    post("upload_user_log2.php", {{"p", "wrong"}, {"uid", std::to_string(uid)}, {"log_as_str", "second"}});
    post("upload_user_log2.php", {{"p", "wrong"}, {"uid", "x"}, {"log_as_str", "third"}});
    EXPECT_EQ(service.requestCount(QStringLiteral("upload_user_log2.php")), 1);
    // Fields are recorded in the order they came.
    EXPECT_EQ(service.lastRequestFields(QStringLiteral("upload_user_log2.php")),
              (QList<Pair>{{"log_as_str", "first"}, {"p", "***"}, {"uid", QString::number(uid)}}));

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

// Passwords reach add-account from a file or standard input, so that they do not show in the process
// list; the arguments still work for the demo's well-known account, but not both ways at once.
TEST_F(ServiceTest, AddAccountTakesItsPasswordsFromAFileOrItsArguments)
{
    const QString passwordFile = env.root() + QStringLiteral("passwords");
    {
        QFile file(passwordFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("password=from file\r\nftp-password=ftp secret\n");
    }
    struct Case {
        const char* user;
        QStringList passwordOptions;
        bool added;
        const char* password;  // what logs in afterwards
    };
    const Case cases[] = {
        {"filed", {"--password-file", passwordFile}, true, "from file"},
        {"argued", {"--password", "demo", "--ftp-password", "demo-ftp"}, true, "demo"},
        {"twice", {"--password-file", passwordFile, "--password", "other"}, false, nullptr},
        {"none", {"--ftp-password", "x"}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        QProcess addAccount;
        addAccount.start(vl::test::binDir() + QStringLiteral("/vellora-refservice"),
                         QStringList{"add-account", "--data", service.dataDir(), "--user", c.user, "--ftp-user", c.user} +
                             c.passwordOptions);
        ASSERT_TRUE(addAccount.waitForFinished(30000));
        EXPECT_EQ(addAccount.exitCode() == 0, c.added) << addAccount.readAllStandardError().toStdString();
        if (!c.added) continue;
        // The login answers "success", then 1 for a known user and password, 0 otherwise.
        EXPECT_EQ(post("get_user_data2.php", {{"u", c.user}, {"p", c.password}}).lines.at(1), "1");
        EXPECT_EQ(post("get_user_data2.php", {{"u", c.user}, {"p", "wrong"}}).lines.at(1), "0");
    }
}

} // namespace
} // namespace vl::test
