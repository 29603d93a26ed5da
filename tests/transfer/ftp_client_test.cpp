/*
 * Exercises FtpClient against the fixture's FTP server, whose folder tree the tests also read and
 * write directly on disk, so a transfer can be judged without relying on the client's own word.
 * Where a test needs a fault on demand, TcpFaultProxy stands between client and server and
 * disturbs a chosen command, its data or the connection. Calls follow one order: set the endpoint,
 * log in, then issue commands on that session, and each outcome is read from the returned
 * FtpResult. The parser for a single MLSD line is tested on its own, with no server.
 */
#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/tcp_fault_proxy.h"
#include "transfer/ftp_client.h"
#include "transfer/mlsd_line.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace vl {
namespace {

// GoogleTest builds a new fixture object for each test, so neither the session nor the server's
// files carry over from one test to the next.
class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.started());
        client.setEndpoint({server.host(), server.user(), server.password(), {}});
        client.setStepTimeoutSeconds(5);
    }

    // Declared before the client, so it is destroyed after it: the client's session ends while the
    // server still exists.
    test::FtpServerFixture server;
    FtpClient client;
};

// A tree upload confirms its files from one machine listing per folder.
TEST_F(FtpClientTest, ListsTheSizesOfAFoldersFilesOnly)
{
    // The blank in the name checks that a name runs to the end of its listing line.
    test::writeFile(server.serverRoot() + "/m/photo one.jpg", test::patternBytes(1234, 1));
    // An empty file must appear with size 0 instead of being dropped as a file without a size.
    test::writeFile(server.serverRoot() + "/m/empty.txt", QByteArray());
    QDir().mkpath(server.serverRoot() + "/m/sub");
    ASSERT_TRUE(client.connectAndLogin().ok);
    QHash<QString, qint64> sizes;
    const FtpResult listed = client.listSizes("/m", sizes);
    ASSERT_TRUE(listed.ok) << listed.text.toStdString();
    // The whole map is compared, so an entry for the folder "sub" would fail the test just as a
    // missing file would.
    EXPECT_EQ(sizes, (QHash<QString, qint64>{{"photo one.jpg", 1234}, {"empty.txt", 0}}));

    // A server that does not know MLSD refuses, whatever libcurl makes of its answer.
    test::TcpFaultProxy proxy(server.port());
    proxy.replyTo("MLSD", "500 Unknown command.", -1);
    // A second client is needed because the fixture's client is already logged in directly, past
    // the proxy.
    FtpClient viaProxy;
    viaProxy.setEndpoint({proxy.host(), server.user(), server.password(), {}});
    ASSERT_TRUE(viaProxy.connectAndLogin().ok);
    // Without this the two entries of the first listing would still be there, and the emptiness
    // check below could not show that a refused call adds nothing.
    sizes.clear();
    const FtpResult refused = viaProxy.listSizes("/m", sizes);
    EXPECT_EQ(refused.kind, FtpFailure::Refused) << refused.text.toStdString();
    EXPECT_TRUE(sizes.isEmpty());
}

// In an MLSD line each fact ends with a semicolon and one space separates the facts from the name.
// With two spaces after "size=0;" the first is that separator and the second belongs to the name,
// hence " leading space.txt".
TEST(MlsdLineTest, ReadsFilesWithTheirSizesAndNothingElse)
{
    struct Case {
        QByteArray line;
        // Empty both for a folder and for a line that cannot be read; the parser does not tell the
        // two apart.
        std::optional<ListedFile> expected;
    };
    // A size counts only when the whole value is a non-negative number: "-5" and "12x" give no
    // entry, not 0 or 12.
    const Case cases[] = {
        {"type=file;size=1234;modify=20261218101500; photo one.jpg", ListedFile{"photo one.jpg", 1234}},
        {"Size=7;Type=FILE; a", ListedFile{"a", 7}},  // facts and type in any case and order
        {"type=file;size=0;  leading space.txt", ListedFile{" leading space.txt", 0}},
        {"type=dir;sizd=4096; sub", std::nullopt},
        {"type=cdir; .", std::nullopt},
        {"type=file; nosize.bin", std::nullopt},
        {"type=file;size=-5; negative", std::nullopt},
        {"type=file;size=12x; garbled", std::nullopt},
        {"type=file;size=3;", std::nullopt},  // no name
        {" justaname", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ListedFile> read = parseMlsdLine(c.line);
        // Fatal on a mismatch, so past this line both optionals are filled or both are empty, and
        // the dereferences below are valid.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.line.toStdString();
        if (!read) continue;
        EXPECT_EQ(read->name, c.expected->name) << c.line.toStdString();
        EXPECT_EQ(read->size, c.expected->size) << c.line.toStdString();
    }
}

TEST_F(FtpClientTest, StoresAndRetrievesOverOneSessionByteForByte)
{
    // The 17 extra bytes make the length odd, 3145745, so the transfer cannot end on an even block
    // boundary and a lost last piece would show in the digest.
    const QByteArray content = test::patternBytes(3 * 1024 * 1024 + 17, 1);
    const QString local = server.localDir() + "up.bin";
    test::writeFile(local, content);

    const FtpResult login = client.connectAndLogin();
    ASSERT_TRUE(login.ok) << login.text.toStdString();
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(client.makeDir("/a").ok);
    const FtpResult again = client.makeDir("/a");  // exists: refused, and the session stays usable
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.kind, FtpFailure::Refused);
    ASSERT_TRUE(client.changeDir("/a").ok);
    // Has to come before the transfer: FTP's text type may convert line ends, which would change
    // the bytes.
    ASSERT_TRUE(client.setTypeBinary().ok);
    const FtpResult stored = client.store(local, "/a", "up.bin");
    ASSERT_TRUE(stored.ok) << stored.text.toStdString();
    // Reads the server's copy straight from disk, so an error in store cannot be hidden by a
    // matching one in retrieve.
    EXPECT_EQ(test::fileSha256(server.serverRoot() + "/a/up.bin"), test::fileSha256(local));

    const FtpResult sized = client.size("/a", "up.bin");
    ASSERT_TRUE(sized.ok);
    EXPECT_EQ(sized.size, content.size());
    // 213 is FTP's file status reply, so the size came from the server's answer and not from the
    // upload just made.
    EXPECT_EQ(sized.replyCode, 213);

    // A separate name keeps the fetched bytes apart from the original they are compared with.
    const QString back = server.localDir() + "back.bin";
    const FtpResult fetched = client.retrieve("/a", "up.bin", back);
    ASSERT_TRUE(fetched.ok) << fetched.text.toStdString();
    EXPECT_EQ(test::fileSha256(back), test::fileSha256(local));
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(client.quit().ok);
    EXPECT_FALSE(client.isConnected());
}

TEST_F(FtpClientTest, RetrieveFromOffsetAppendsTheRestAndReportsCountsFromTheOffset)
{
    const QByteArray content = test::patternBytes(1000 * 1000, 2);
    test::writeFile(server.serverRoot() + "/f.bin", content);
    const QString local = server.localDir() + "f.bin";
    // The call below passes no offset; the 400000 bytes already in this file set it.
    test::writeFile(local, content.left(400 * 1000));

    std::vector<qint64> counts;
    client.setProgressHandler([&](qint64 count) { counts.push_back(count); });
    ASSERT_TRUE(client.connectAndLogin().ok);
    const FtpResult fetched = client.retrieveFromOffset("/", "f.bin", local);
    ASSERT_TRUE(fetched.ok) << fetched.text.toStdString();
    EXPECT_EQ(test::fileSha256(local), test::fileSha256(server.serverRoot() + "/f.bin"));
    // Fatal because front and back need at least one element.
    ASSERT_FALSE(counts.empty());
    // Counts include the part already held: one that started at zero would end at 600000 instead
    // of 1000000.
    EXPECT_GT(counts.front(), 400 * 1000);
    EXPECT_EQ(counts.back(), 1000 * 1000);
}

TEST_F(FtpClientTest, AListingOverTheLimitFailsAndAddsNothing)
{
    QDir().mkpath(server.serverRoot() + "/many");
    // Five names, f0 to f4, are one more than the first limit and exactly the second.
    for (int i = 0; i < 5; ++i) test::writeFile(server.serverRoot() + QStringLiteral("/many/f%1").arg(i), "x");
    ASSERT_TRUE(client.connectAndLogin().ok);

    QStringList names{"kept"};
    client.setListingLimit(4);
    const FtpResult tooLong = client.listNames("/many", names);
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.kind, FtpFailure::Refused);
    // The names read before the limit was hit must not reach the caller's list; it holds its own
    // entry and nothing else.
    EXPECT_EQ(names, QStringList{"kept"});
    EXPECT_EQ(tooLong.text, "The listing of /many is longer than 4 names, 4194304 bytes in all or 4096 bytes a name");
    // The kind is Refused, as for a refusal by the server, so this flag is what lets a caller tell
    // the two apart.
    EXPECT_TRUE(tooLong.overLimit);

    // The limit is inclusive: five names pass at five. The listing runs with no new login call
    // after the failed one and appends, giving 1 + 5 = 6.
    client.setListingLimit(5);
    const FtpResult listed = client.listNames("/many", names);
    ASSERT_TRUE(listed.ok) << listed.text.toStdString();
    EXPECT_EQ(names.size(), 6);
}

// Each way a call can fail, on a real socket or a real file, and the kind the caller decides on.
TEST_F(FtpClientTest, EachFailureSaysWhatKindItIs)
{
    // At 2 MiB the file is far longer than the 100 KiB after which the rows below cut or stall its
    // data.
    test::writeFile(server.serverRoot() + "/f.bin", test::patternBytes(2 * 1024 * 1024, 5));
    struct Row {
        const char* name;
        bool loginFirst;
        // Runs after the login when loginFirst is set, so the fault meets an established session;
        // otherwise it runs before the login that is itself under test. May be empty.
        std::function<void(test::TcpFaultProxy&, FtpClient&)> arrange;
        std::function<FtpResult(FtpClient&)> call;
        FtpFailure kind;
        int replyCode;  // -1: not checked
    };
    const QString missingLocal = server.localDir() + "missing.bin";
    // Writing to /dev/full fails as on a full disk, which gives a local write error without
    // filling one. The wrong password row replaces the endpoint set by the loop, so its login goes
    // straight to the server.
    const Row rows[] = {
        {"missing folder", true, {}, [](FtpClient& c) { return c.changeDir("/missing"); }, FtpFailure::Refused, 550},
        {"missing file", true, {}, [](FtpClient& c) { return c.size("/", "missing.bin"); }, FtpFailure::Refused, 550},
        {"wrong password", false,
         [this](test::TcpFaultProxy&, FtpClient& c) { c.setEndpoint({server.host(), server.user(), "not-it", {}}); },
         [](FtpClient& c) { return c.connectAndLogin(); }, FtpFailure::Refused, 530},
        {"connection refused", false, [](test::TcpFaultProxy& p, FtpClient&) { p.refuseConnections(-1); },
         [](FtpClient& c) { return c.connectAndLogin(); }, FtpFailure::Connection, -1},
        {"data cut", true, [](test::TcpFaultProxy& p, FtpClient&) { p.cutData("RETR", 100 * 1024, 1); },
         [this](FtpClient& c) { return c.retrieve("/", "f.bin", server.localDir() + "cut.bin"); }, FtpFailure::Connection, -1},
        {"data stalls", true, [](test::TcpFaultProxy& p, FtpClient&) { p.stallData("RETR", 100 * 1024, 1); },
         [this](FtpClient& c) { return c.retrieve("/", "f.bin", server.localDir() + "stall.bin"); }, FtpFailure::TimedOut, -1},
        {"local disk full", true, {}, [](FtpClient& c) { return c.retrieve("/", "f.bin", "/dev/full"); }, FtpFailure::LocalFile, -1},
        {"local file missing", true, {}, [missingLocal](FtpClient& c) { return c.store(missingLocal, "/", "x.bin"); },
         FtpFailure::LocalFile, -1},
        {"aborted", true, [](test::TcpFaultProxy&, FtpClient& c) { c.abort(); },
         [](FtpClient& c) { return c.size("/", "f.bin"); }, FtpFailure::Aborted, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Proxy and client are new for each row, so a planned fault or an abort cannot affect the
        // next one.
        test::TcpFaultProxy proxy(server.port());
        FtpClient c;
        c.setEndpoint({proxy.host(), server.user(), server.password(), {}});
        // Kept short because the stalled row has to wait this limit out.
        c.setStepTimeoutSeconds(1);
        if (row.loginFirst) {
            ASSERT_TRUE(c.connectAndLogin().ok);
        }
        if (row.arrange) row.arrange(proxy, c);
        const FtpResult result = row.call(c);
        EXPECT_FALSE(result.ok);
        // Comparing names instead of enum values makes a failed check print readable words.
        EXPECT_EQ(ftpFailureName(result.kind), ftpFailureName(row.kind)) << result.text.toStdString();
        EXPECT_FALSE(result.text.isEmpty());
        EXPECT_FALSE(result.text.contains(server.password()));
        if (row.replyCode >= 0) {
            EXPECT_EQ(result.replyCode, row.replyCode);
        }
    }
}

TEST_F(FtpClientTest, ARefusedFolderKeepsTheSession)
{
    ASSERT_TRUE(client.connectAndLogin().ok);
    EXPECT_FALSE(client.changeDir("/missing").ok);
    EXPECT_TRUE(client.isConnected());
    // Needs a new answer from the server, so it proves more than the client's own view that it is
    // connected.
    EXPECT_TRUE(client.changeDir("/").ok);
}

TEST_F(FtpClientTest, RefusesHostsAndFolderNamesThatWouldChangeTheRequest)
{
    for (const QString& host : {QString("127.0.0.1:%1/%2F@evil").arg(server.port()), QString("evil host")}) {
        FtpClient other;
        other.setEndpoint({host, server.user(), server.password(), {}});
        const FtpResult login = other.connectAndLogin();
        EXPECT_FALSE(login.ok);
        EXPECT_TRUE(login.text.startsWith("Invalid host name")) << login.text.toStdString();
    }
    ASSERT_TRUE(client.connectAndLogin().ok);
    // A line break ends an FTP command, so this name sent as it stands would reach the server as
    // two commands, the second an RMD.
    EXPECT_FALSE(client.makeDir("/a\r\nRMD /keep").ok);
    // Made after the refused call, so success here and below shows that commands and replies still
    // pair up.
    EXPECT_TRUE(client.makeDir("/keep").ok);
    EXPECT_TRUE(client.changeDir("/keep").ok);  // still there, and the session is fine
}

} // namespace
} // namespace vl
