/*
 * Checks how an address is split into host and port, and how two helpers built on FtpClient, a
 * folder listing and a file download, report to the user. The helpers run against the fixture's
 * server, with a client made for each call. The listing shows its failures through the dialogs
 * object, which records them here, while the download writes to a tooltip string. The tests
 * therefore compare the returned bool together with the exact text, or its absence.
 */
#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/scripted_dialogs.h"
#include "transfer/ftp_address.h"
#include "transfer/ftp_client.h"
#include "transfer/ftp_helpers.h"

#include <QFile>
#include <QDir>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vl {
namespace {

// A loopback port where nothing listens.
int closedPort()
{
    // Listening without a port number lets the system pick a free one. The probe closes when the
    // function returns, which leaves that port with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// An address may carry its own port, which wins; the URL keeps every IPv6 host in brackets.
TEST(FtpAddress, AnAddressCarryingItsOwnPortKeepsIt)
{
    // A bare "::1" has several colons and must not be split at the last one. The host stays as
    // given and urlAuthority adds the brackets: "::1" with default 21 becomes "[::1]:21". In
    // "host:notaport" the text after the colon is no number, so the whole string stays the host
    // and, having a colon, is bracketed too.
    const struct {
        const char* address;
        int defaultPort;
        const char* host;
        int port;
        const char* authority;
    } cases[] = {
        {"127.0.0.1:2121", 21, "127.0.0.1", 2121, "127.0.0.1:2121"},
        {"ftp.example.com", 21, "ftp.example.com", 21, "ftp.example.com:21"},
        {"[::1]:2121", 21, "[::1]", 2121, "[::1]:2121"},
        {"[::1]", 2121, "[::1]", 2121, "[::1]:2121"},  // split already, its port given beside it
        {"::1", 21, "::1", 21, "[::1]:21"},
        {"host:notaport", 21, "host:notaport", 21, "[host:notaport]:21"},  // no address: its connection fails
    };
    for (const auto& c : cases) {
        const FtpHostPort split = ftpHostPort(c.address, c.defaultPort);
        EXPECT_EQ(split.host, c.host) << c.address;
        EXPECT_EQ(split.port, c.port) << c.address;
        EXPECT_EQ(urlAuthority(split), c.authority) << c.address;
    }
}

class FtpHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.started()); }

    // Lists through the helper as the fixture's user. Port 0 stands for the server's own port; a
    // test passes another one to reach a port where nobody answers.
    bool list(const QString& folder, QStringList& names, bool allEntries, int port = 0)
    {
        // The client is a temporary that lasts until the end of this statement, so no session is
        // shared between two listings.
        return ListFtpFolder(*makeFtpClient(), dialogs, "127.0.0.1", server.user(), server.password(),
            port ? port : server.port(), folder, names, allEntries);
    }

    test::FtpServerFixture server;
    test::ScriptedDialogs dialogs;
};

// With allEntries false the three working folders are left out; with true they are listed. The
// name starting with a dot is missing from both results.
TEST_F(FtpHelpersTest, ListingFiltersWorkingFoldersAndDotNamesAndKeepsWhatTheListHeld)
{
    const QString project = server.serverRoot() + "/Smith_John";
    QDir().mkpath(project + "/Completed_Tribute");
    QDir().mkpath(project + "/Scanned_1");
    QDir().mkpath(project + "/Attached_Files");
    test::writeFile(project + "/a.jpg", "a");
    test::writeFile(project + "/.hidden", "h");
    // Starts like the filtered "Scanned_1" except for the small letter, so it must stay in the
    // filtered list.
    test::writeFile(project + "/scanned_lower.txt", "case matters");

    struct Row {
        bool allEntries;
        QStringList expected;
    };
    // Written in the order sort gives: it is case-sensitive, so capitals come before small
    // letters.
    const Row rows[] = {
        {false, {"a.jpg", "scanned_lower.txt"}},
        {true, {"Attached_Files", "Completed_Tribute", "Scanned_1", "a.jpg", "scanned_lower.txt"}},
    };
    for (const Row& row : rows) {
        QStringList names{"kept"};
        ASSERT_TRUE(list("Smith_John", names, row.allEntries));
        // Taken out before sorting, which could move it; this also checks that new names are added
        // behind what the list held.
        EXPECT_EQ(names.takeFirst(), "kept");
        names.sort();
        EXPECT_EQ(names, row.expected) << row.allEntries;
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FtpHelpersTest, ListingAnEmptyFolderSucceedsWithNothingAdded)
{
    QDir().mkpath(server.serverRoot() + "/empty");
    QStringList names;
    // An empty folder returns true, which sets it apart from a missing folder, where the list is
    // empty as well but the result is false.
    EXPECT_TRUE(list("/empty", names, false));
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(FtpHelpersTest, ListingFailuresShowTheirMessages)
{
    QStringList names;
    EXPECT_FALSE(list("/missing", names, false));
    // The connection already fails, so it does not matter that "/x" was never created.
    EXPECT_FALSE(list("/x", names, false, closedPort()));
    // The texts are compared as a list, so each failure must show exactly one message, in the
    // order of the calls.
    EXPECT_EQ(dialogs.texts(), QStringList({"Cannot set/create directory /missing.", "Host \"127.0.0.1\" is not available"}));
}

TEST_F(FtpHelpersTest, AgentDownloadOverwritesAndReportsOnlyAnUnreachableHost)
{
    test::writeFile(server.serverRoot() + "/themes/music.mp3", test::patternBytes(300 * 1024, 5));
    const QString local = server.localDir() + "music.mp3";
    // Other content under the target name, so a download that appended or left old bytes behind
    // would change the digest.
    test::writeFile(local, "an older, longer or shorter file");

    QString tooltip;
    ASSERT_TRUE(FtpDownloadFile(*makeFtpClient(), "127.0.0.1", server.user(), server.password(), server.port(),
        "themes", "music.mp3", local, &tooltip));
    EXPECT_EQ(test::fileSha256(local), test::fileSha256(server.serverRoot() + "/themes/music.mp3"));
    EXPECT_TRUE(tooltip.isEmpty());

    // The account's address as the login reply gives it, with its own port, and the helper's port 21.
    QFile::remove(local);
    // The address carries the real port, and that port must win over the 21 passed beside it.
    ASSERT_TRUE(FtpDownloadFile(*makeFtpClient(), "127.0.0.1:" + QString::number(server.port()), server.user(),
        server.password(), 21, "themes", "music.mp3", local, &tooltip));
    EXPECT_EQ(test::fileSha256(local), test::fileSha256(server.serverRoot() + "/themes/music.mp3"));

    // A file missing on the server gives false with no tooltip, so a caller learns of it from the
    // result alone.
    EXPECT_FALSE(FtpDownloadFile(*makeFtpClient(), "127.0.0.1", server.user(), server.password(), server.port(),
        "themes", "gone.mp3", local, &tooltip));
    EXPECT_TRUE(tooltip.isEmpty());
    EXPECT_EQ(test::fileSha256(local), test::fileSha256(server.serverRoot() + "/themes/music.mp3"));  // left intact

    EXPECT_FALSE(FtpDownloadFile(*makeFtpClient(), "127.0.0.1", server.user(), server.password(), closedPort(),
        "themes", "music.mp3", local, &tooltip));
    // The one failure in this test that fills the tooltip; the text names the host without its
    // port.
    EXPECT_EQ(tooltip, "Host \"127.0.0.1\" is not available");
}

} // namespace
} // namespace vl
