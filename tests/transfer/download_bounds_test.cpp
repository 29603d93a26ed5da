// What a server may make a download or a listing take: never more than the announced size, never a
// size the disk cannot hold, never a listing of unbounded length. Each case against the real FTP
// server, the server's words changed by the fault proxy where a hostile server is needed.
#include "support/engine_harness.h"
#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/tcp_fault_proxy.h"
#include "transfer/download_target.h"
#include "transfer/ftp_client.h"
#include "transfer/ftp_helpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vl {
namespace {

struct DownloadBoundsTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        test::writeFile(server.serverRoot() + "/out/file.bin", test::patternBytes(5 * 1024 * 1024, 3));
    }
    QString local() const { return server.localDir() + "file.bin"; }

    test::FtpServerFixture server;
    test::EngineHarness harness;
};

TEST_F(DownloadBoundsTest, AnnouncedSizeBeyondTheFreeSpaceIsRefusedBeforeAnyByte)
{
    test::TcpFaultProxy proxy(server.port());
    proxy.replyTo("SIZE", "213 999999999999999", -1);
    harness.settings = TransferSettings{5, 5, true, 20};
    QDir().mkpath(server.localDir());

    EXPECT_FALSE(harness.run(TFTPJobKind::DownloadFile, "/out/file.bin", local(), proxy.host(), server.user(),
        server.password()));

    const QStringList shown = harness.dialogs.texts();
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].startsWith("There is not enough free space for \"" + local() + "\": 953674316.4 MB are needed"))
        << shown[0].toStdString();
    EXPECT_EQ(shown[1], "Operation aborted");
    EXPECT_TRUE(proxy.commands().filter("RETR").isEmpty()) << proxy.commands().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(local()));
    EXPECT_FALSE(QFileInfo::exists(DownloadTarget::partialPathOf(local()))) << "an empty partial file goes";
}

// A server that announces 1 MB and sends 5: the transfer stops at the announced size, the error says
// so, and the file never takes the target's name.
TEST_F(DownloadBoundsTest, DataPastTheAnnouncedSizeStopsTheTransfer)
{
    constexpr qint64 kAnnounced = 1000000;
    test::TcpFaultProxy proxy(server.port());
    proxy.replyTo("SIZE", "213 1000000", -1);
    harness.settings = TransferSettings{0, 0, true, 0};
    harness.dialogs.answerYesNo(false);

    EXPECT_FALSE(harness.run(TFTPJobKind::DownloadFile, "/out/file.bin", local(), proxy.host(), server.user(),
        server.password()));

    EXPECT_EQ(harness.dialogs.texts(),
        QStringList({"The server sent more than the 1000000 bytes it announced for \"file.bin\"\r\nTry Again?",
            "Operation aborted"}));
    EXPECT_FALSE(QFileInfo::exists(local()));
    EXPECT_LE(QFileInfo(DownloadTarget::partialPathOf(local())).size(), kAnnounced) << "nothing beyond the cap";
}

// The agent's one-file download keeps the same bounds: a file the disk cannot hold is refused before
// any byte, data past the announced size is stopped, and the older file stays until a complete one
// replaces it.
TEST_F(DownloadBoundsTest, TheAgentsDownloadIsBoundedAndReplacesTheFileOnlyWhenComplete)
{
    const QByteArray older = "the older file, kept until a complete one arrives";
    const struct {
        const char* sizeReply;  // the proxy's answer to SIZE; empty: the server's own
        bool fetched;
        bool anyRetr;
    } cases[] = {
        {"213 999999999999999", false, false},
        {"213 1000000", false, true},
        {"", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizeReply);
        test::TcpFaultProxy proxy(server.port());
        if (*c.sizeReply) proxy.replyTo("SIZE", c.sizeReply, -1);
        test::writeFile(local(), older);

        EXPECT_EQ(FtpDownloadFile(*makeFtpClient(), proxy.host(), server.user(), server.password(), 21, "/out",
            "file.bin", local()), c.fetched);

        EXPECT_EQ(proxy.commands().filter("RETR").isEmpty(), !c.anyRetr) << proxy.commands().join(" | ").toStdString();
        if (c.fetched)
            EXPECT_EQ(test::fileSha256(local()), test::fileSha256(server.serverRoot() + "/out/file.bin"));
        else
            EXPECT_EQ(test::fileSha256(local()), QCryptographicHash::hash(older, QCryptographicHash::Sha256).toHex());
        EXPECT_FALSE(QFileInfo::exists(DownloadTarget::partialPathOf(local())));
        EXPECT_FALSE(QFileInfo::exists(DownloadTarget::recordPathOf(local())));
    }
}

// A 10 MB listing (40,000 names of 250 bytes) is refused whole, with its reason, and adds nothing.
TEST_F(DownloadBoundsTest, AListingPastItsByteLimitIsRefusedWithItsReason)
{
    const QString folder = server.serverRoot() + "/crowded/";
    QDir().mkpath(folder);
    for (int i = 0; i < 40000; ++i) {
        QFile file(folder + QString("%1").arg(i, 250, 10, QLatin1Char('n')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    test::ScriptedDialogs dialogs;
    QStringList names{"kept"};
    EXPECT_FALSE(ListFtpFolder(*makeFtpClient(), dialogs, "127.0.0.1", server.user(), server.password(),
        server.port(), "/crowded", names, false));
    EXPECT_EQ(names, QStringList{"kept"});
    EXPECT_EQ(dialogs.texts(),
        QStringList{"The listing of /crowded is longer than 1000000 names, 4194304 bytes in all or 4096 bytes a name"});
}

} // namespace
} // namespace vl
