#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "transfer/ftp_client.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl {
namespace {

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        client.setEndpoint({server.host(), server.user(), server.password(), {}});
        client.setStepTimeoutSeconds(5);
    }

    test::FtpServerFixture server;
    FtpClient client;
};

TEST_F(FtpClientTest, StoresAndRetrievesOverOneSessionByteForByte)
{
    const QByteArray content = test::patternBytes(3 * 1024 * 1024 + 17, 1);
    const QString local = server.localDir() + "up.bin";
    test::writeFile(local, content);

    ASSERT_TRUE(client.connectAndLogin()) << client.lastError().toStdString();
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(client.makeDir("/a"));
    EXPECT_FALSE(client.makeDir("/a"));  // exists: refused, and the session stays usable
    ASSERT_TRUE(client.changeDir("/a"));
    ASSERT_TRUE(client.setTypeBinary());
    ASSERT_TRUE(client.store(local, "/a", "up.bin")) << client.lastError().toStdString();
    EXPECT_EQ(test::fileSha256(server.serverRoot() + "/a/up.bin"), test::fileSha256(local));

    ASSERT_TRUE(client.size("/a", "up.bin"));
    EXPECT_EQ(client.sizeResult(), content.size());
    EXPECT_EQ(client.lastReplyCode(), 213);

    const QString back = server.localDir() + "back.bin";
    ASSERT_TRUE(client.retrieve("/a", "up.bin", back)) << client.lastError().toStdString();
    EXPECT_EQ(test::fileSha256(back), test::fileSha256(local));
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(client.quit());
    EXPECT_FALSE(client.isConnected());
}

TEST_F(FtpClientTest, RetrieveFromOffsetAppendsTheRestAndReportsCountsFromTheOffset)
{
    const QByteArray content = test::patternBytes(1000 * 1000, 2);
    test::writeFile(server.serverRoot() + "/f.bin", content);
    const QString local = server.localDir() + "f.bin";
    test::writeFile(local, content.left(400 * 1000));

    std::vector<qint64> counts;
    client.setProgressHandler([&](qint64 count) { counts.push_back(count); });
    ASSERT_TRUE(client.connectAndLogin());
    ASSERT_TRUE(client.retrieveFromOffset("/", "f.bin", local)) << client.lastError().toStdString();
    EXPECT_EQ(test::fileSha256(local), test::fileSha256(server.serverRoot() + "/f.bin"));
    ASSERT_FALSE(counts.empty());
    EXPECT_GT(counts.front(), 400 * 1000);
    EXPECT_EQ(counts.back(), 1000 * 1000);
}

TEST_F(FtpClientTest, AListingOverTheLimitFailsAndAddsNothing)
{
    QDir().mkpath(server.serverRoot() + "/many");
    for (int i = 0; i < 5; ++i) test::writeFile(server.serverRoot() + QStringLiteral("/many/f%1").arg(i), "x");
    ASSERT_TRUE(client.connectAndLogin());

    QStringList names{"kept"};
    client.setListingLimit(4);
    EXPECT_FALSE(client.listNames("/many", names));
    EXPECT_EQ(names, QStringList{"kept"});
    EXPECT_EQ(client.lastError(), "The listing of /many is longer than 4 names, 4194304 bytes in all or 4096 bytes a name");
    EXPECT_TRUE(client.listingOverLimit());

    client.setListingLimit(5);
    ASSERT_TRUE(client.listNames("/many", names)) << client.lastError().toStdString();
    EXPECT_EQ(names.size(), 6);
}

TEST_F(FtpClientTest, FailuresCarryTheErrorAndCodeButNeverTheCredentials)
{
    ASSERT_TRUE(client.connectAndLogin());
    EXPECT_FALSE(client.changeDir("/missing"));
    EXPECT_EQ(client.lastReplyCode(), 550);
    EXPECT_FALSE(client.lastError().isEmpty());
    EXPECT_TRUE(client.isConnected());  // a refused CWD keeps the session
    EXPECT_FALSE(client.size("/", "missing.bin"));
    EXPECT_FALSE(client.lastError().isEmpty());

    FtpClient wrong;
    wrong.setEndpoint({server.host(), server.user(), "not-" + server.password(), {}});
    EXPECT_FALSE(wrong.connectAndLogin());
    EXPECT_EQ(wrong.lastReplyCode(), 530);
    EXPECT_FALSE(wrong.lastError().contains(server.password()));
    EXPECT_FALSE(wrong.isConnected());
}

TEST_F(FtpClientTest, RefusesHostsAndFolderNamesThatWouldChangeTheRequest)
{
    for (const QString& host : {QString("127.0.0.1:%1/%2F@evil").arg(server.port()), QString("evil host")}) {
        FtpClient other;
        other.setEndpoint({host, server.user(), server.password(), {}});
        EXPECT_FALSE(other.connectAndLogin());
        EXPECT_TRUE(other.lastError().startsWith("Invalid host name")) << other.lastError().toStdString();
    }
    ASSERT_TRUE(client.connectAndLogin());
    EXPECT_FALSE(client.makeDir("/a\r\nRMD /keep"));
    EXPECT_TRUE(client.makeDir("/keep"));
    EXPECT_TRUE(client.changeDir("/keep"));  // still there, and the session is fine
}

} // namespace
} // namespace vl
