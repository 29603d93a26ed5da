/*
 * Runs whole upload and download jobs through EngineHarness and judges them from outside: by
 * digests of the files on both sides, the dialogs and status lines shown, and the FTP commands
 * that pass through a fault proxy. Settings and environment are filled in before a run, since the
 * job works from them. A download collects its bytes in a partial file with a record of the
 * server's file beside it, and the target name receives the finished file. Several tests turn on
 * that arrangement: resuming, replacing an older file and failing on a local write.
 */
#include "support/engine_harness.h"
#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/partial_download.h"
#include "support/tcp_fault_proxy.h"

#include "base/protocol_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <optional>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::fileSha256;

// Server and harness are new for each test, but a test that runs several jobs reuses its harness,
// so recorded dialogs stay until they are cleared.
class TransferEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.started()); }

    // Returns the commands that ask for a transfer from a later byte. "REST 0" means the start of
    // the file and does not count as resuming.
    QStringList restCommands(const test::TcpFaultProxy& proxy) const
    {
        QStringList rests;
        for (const QString& command : proxy.commands()) {
            if (command.startsWith("REST ") && command != "REST 0") rests << command;
        }
        return rests;
    }

    test::FtpServerFixture server;
    test::EngineHarness harness;
};

TEST_F(TransferEngineTest, UploadsAFolderTreeIntoAnExistingRemoteFolder)
{
    const QString local = server.localDir() + "Smith_John/";
    test::writeFile(local + "photo.jpg", test::patternBytes(700 * 1024 + 3, 1));
    test::writeFile(local + "zero.txt", QByteArray());
    test::writeFile(local + ".hidden", "dot file");
    test::writeFile(local + "Scanned_Photos/scan_001.jpg", test::patternBytes(90 * 1024, 2));
    test::writeFile(local + "Scanned_Photos/deeper/notes.txt", "deep");
    // Holds no file, so uploading the files alone would never lead to its creation on the server.
    QDir().mkpath(local + "Attached_Files");
    // The job has to carry on where a folder cannot be newly created because it exists.
    QDir().mkpath(server.serverRoot() + "/uploads/Smith_John/Scanned_Photos");  // already there

    // A relative destination with a trailing separator: taken from the root, separator dropped.
    ASSERT_TRUE(harness.run(TFTPJobKind::UploadFolder, local, "uploads/Smith_John/", server.host(), server.user(),
        server.password()));

    EXPECT_TRUE(harness.dialogs.shown().empty()) << harness.dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(test::treeDigest(server.serverRoot() + "/uploads/Smith_John"), test::treeDigest(local));
    EXPECT_TRUE(harness.display.statuses.contains("Creating Directory \"/uploads/Smith_John\""));
    EXPECT_TRUE(harness.display.statuses.contains("Creating Directory \"/uploads/Smith_John/Scanned_Photos/deeper\""));
    // 700 * 1024 + 3 bytes divided by 1024 is 700.003, shown with two decimals as 700.00.
    EXPECT_TRUE(harness.display.statuses.contains("Uploading file \"" + local + "photo.jpg\" (700.00 Kb)"));
    EXPECT_TRUE(harness.display.statuses.contains("Uploading file \"" + local + "zero.txt\" (0 b)"));
    EXPECT_EQ(harness.display.overallPosition, 100);

    // Fatal because back needs at least one recorded call.
    ASSERT_FALSE(harness.hookCalls.empty());
    const test::HookCall& last = harness.hookCalls.back();
    EXPECT_EQ(last.kind, 0);
    EXPECT_TRUE(last.text.isEmpty());
    for (const test::HookCall& call : harness.hookCalls) {
        EXPECT_NE(call.remoteFileName, "zero.txt");  // a 0-byte file reports no progress
        // Checked on every call, so progress may not run past the total even for a moment.
        EXPECT_LE(call.jobDone, call.overallSize);
    }
}

// Round trips are what a tree of small files costs. The files go over two connections side by side,
// each file one passive data connection and its STOR; the sizes the server holds come from one
// listing per folder instead of a SIZE per file.
TEST_F(TransferEngineTest, EachFileOfATreeCostsPasvAndStorWithOneListingPerFolder)
{
    const QString local = server.localDir() + "small/";
    // Lengths and seeds both depend on i, so two files swapped between the connections would
    // change the tree digest.
    for (int i = 0; i < 8; ++i) test::writeFile(local + QString("f%1.jpg").arg(i), test::patternBytes(3000 + i, i));
    test::TcpFaultProxy proxy(server.port());
    ASSERT_TRUE(harness.run(TFTPJobKind::UploadFolder, local, "/small", proxy.host(), server.user(), server.password()));
    EXPECT_EQ(test::treeDigest(server.serverRoot() + "/small"), test::treeDigest(local));
    EXPECT_EQ(harness.display.overallPosition, 100);

    // Fatal because the loop below reads the commands of connections 0 and 1.
    ASSERT_EQ(proxy.connectionCount(), 2);
    // The verbs allowed besides those of a transfer or listing. A SIZE or any other extra round
    // trip is not among them and fails the check in the loop.
    const QStringList session{"USER", "PASS", "PWD", "NOOP", "MKD", "CWD", "TYPE", "QUIT"};
    qsizetype stored = 0;
    qsizetype listings = 0;
    for (int connection = 0; connection < 2; ++connection) {
        const QStringList commands = proxy.commandsOf(connection);
        const std::string shown = commands.join(" | ").toStdString();
        const qsizetype stors = commands.filter(QRegularExpression("^STOR f")).size();
        // Counts entries equal to "MLSD" as a whole, so the listing is expected without a path,
        // for the current folder.
        const qsizetype mlsds = commands.count("MLSD");
        EXPECT_GT(stors, 0) << shown;  // both connections carried files
        // A passive data connection serves one transfer, so a connection with four STOR and one
        // MLSD needs exactly five PASV.
        EXPECT_EQ(commands.count("PASV"), stors + mlsds) << shown;
        // The type holds for the whole session, so sending it again before each file would be a
        // wasted round trip.
        EXPECT_LE(commands.count("TYPE I"), 1) << shown;
        for (const QString& command : commands) {
            // The part before the first blank: "STOR f3.jpg" gives "STOR".
            const QString verb = command.section(' ', 0, 0);
            EXPECT_TRUE(session.contains(verb) || verb == "PASV" || verb == "STOR" || verb == "MLSD") << shown;
        }
        stored += stors;
        listings += mlsds;
    }
    // How the files divide between the connections depends on timing, so just the sum is fixed.
    EXPECT_EQ(stored, 8);
    // The tree is a single folder, so one connection lists it for both.
    EXPECT_EQ(listings, 1);
}

// The connections try sending their files' data side by side and in turns, then keep one way for the
// rest of the tree: every file arrives whole, and the choice is in the protocol log once.
TEST_F(TransferEngineTest, ATreeTriesBothWaysOfSendingItsDataAndKeepsOne)
{
    const QString local = server.localDir() + "turns/";
    for (int i = 0; i < 24; ++i) test::writeFile(local + QString("p%1.jpg").arg(i), test::patternBytes(48 * 1024 + i, i));
    // Trials of two files each, then the choice.
    harness.env.dataTurn = DataTurnRules{.trialBytes = 64 * 1024, .trialsPerMode = 2};
    const QString path = server.localDir() + "protocol.log";
    harness.env.protocolLog = std::make_shared<ProtocolLog>();
    // Opened before the run, because the choice is logged while the job is under way.
    harness.env.protocolLog->open(path);

    ASSERT_TRUE(harness.run(TFTPJobKind::UploadFolder, local, "/turns", server.host(), server.user(), server.password()));
    EXPECT_EQ(test::treeDigest(server.serverRoot() + "/turns"), test::treeDigest(local));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Either way may win, depending on timing, so the pattern accepts both and the test insists
    // only on a single line.
    EXPECT_EQ(text.count(QRegularExpression(" FTP -- files' data (side by side|one at a time): ")), 1) << text.toStdString();
}

// For a single file the destination names a folder, and the file name is taken from the local
// path. The blank in the name must survive, and "BugReports" without a slash is taken from the
// root.
TEST_F(TransferEngineTest, UploadsOneFileIntoARemoteFolderUnderItsOwnName)
{
    const QString local = server.localDir() + "report 1.txt";
    test::writeFile(local, "bug report");
    QDir().mkpath(server.serverRoot() + "/BugReports");
    ASSERT_TRUE(harness.run(TFTPJobKind::UploadFile, local, "BugReports", server.host(), server.user(), server.password()));
    EXPECT_EQ(fileSha256(server.serverRoot() + "/BugReports/report 1.txt"), fileSha256(local));
}

TEST_F(TransferEngineTest, DownloadsARelativeRemotePathFromTheRoot)
{
    const QString remote = server.serverRoot() + "/www/a/b.exe";
    // 5 * 1024 * 1024 bytes are 5120 * 1024, the 5120.00 Kb in the status line and the caption
    // below.
    test::writeFile(remote, test::patternBytes(5 * 1024 * 1024, 3));
    const QString local = server.localDir() + "b.exe";
    ASSERT_TRUE(harness.run(TFTPJobKind::DownloadFile, "www/a/b.exe", local, server.host(), server.user(), server.password()));
    EXPECT_EQ(fileSha256(local), fileSha256(remote));
    EXPECT_TRUE(harness.display.statuses.contains("Downloading file \"b.exe\" (5120.00 Kb)"));
    EXPECT_EQ(harness.display.filePosition, 100);
    // The last caption must show the full size on both sides, so progress may not stop at an
    // earlier report.
    EXPECT_EQ(harness.display.fileCaptions.last(), "100% (5120.00 Kb/5120.00 Kb)");
}

TEST_F(TransferEngineTest, PathAndSourceErrorsEndTheJobWithTheirMessages)
{
    struct Row {
        TFTPJobKind kind;
        QString source, destination, message;
    };
    const QString missing = server.localDir() + "missing";
    // An empty path is reported the same way whether it is the source or the destination. A
    // missing source gets its own text for a folder and for a file.
    const Row rows[] = {
        {TFTPJobKind::UploadFolder, "", "/x", "Inavalid Directory for Source or Destination!"},
        {TFTPJobKind::DownloadFile, "/x", "", "Inavalid Directory for Source or Destination!"},
        {TFTPJobKind::UploadFolder, missing, "/x", "Inavalid Source Directory!"},
        {TFTPJobKind::UploadFile, missing, "/x", "Inavalid Source File!"},
    };
    for (const Row& row : rows) {
        // The harness serves all rows, so without this the texts of earlier rows would be compared
        // too.
        harness.dialogs.clear();
        EXPECT_FALSE(harness.run(row.kind, row.source, row.destination, server.host(), server.user(), server.password()));
        // The reason comes first and the general end message second; the order is part of the
        // check.
        EXPECT_EQ(harness.dialogs.texts(), QStringList({row.message, "Operation aborted"})) << row.message.toStdString();
        EXPECT_EQ(harness.dialogs.shown().front().kind, "error");
    }
}

TEST_F(TransferEngineTest, UnreadableLocalFileEndsTheJobWithItsPath)
{
    const QString local = server.localDir() + "tree/";
    test::writeFile(local + "ok.txt", "fine");
    // QFile::link creates the second name pointing at the first, and gone.txt is never created.
    // The folder scan therefore finds an entry whose opening fails.
    QFile::link(local + "gone.txt", local + "dangling.txt");  // listed, but cannot be opened
    EXPECT_FALSE(harness.run(TFTPJobKind::UploadFolder, local, "/tree", server.host(), server.user(), server.password()));
    // The message names the link found in the tree, not the file it points to.
    EXPECT_EQ(harness.dialogs.texts(),
        QStringList({"File \"" + local + "dangling.txt\" can not be accessed!", "Operation aborted"}));
}

// The resume decision over a partial file an earlier download left: standing answer, the question's
// three answers, an empty partial file (no REST), and partial files that are not the start of the
// server's file (another size, or not shorter), which start over from the first byte.
TEST_F(TransferEngineTest, ResumeDecisionTable)
{
    const QByteArray content = test::patternBytes(2 * 1024 * 1024 + 5, 4);
    const QString remote = server.serverRoot() + "/done/dvd.iso";
    test::writeFile(remote, content);
    // Size and date of the file as the server holds it; a record with the same facts marks a
    // partial file as belonging to it.
    const RemoteFileFacts facts = test::serverFacts(remote);
    const QString question = "There is already a file \"%1\".\r\nDo you want to resume file download?\r\n\r\n"
                             "Yes - Resume download\r\nNo - Start download from the begining\r\nCancel - Abort download";
    // One starting state with its outcome. The record goes beside the partial file, and an empty
    // answer means that no question may be shown.
    struct Row {
        const char* name;
        qint64 partialBytes;  // -1: no partial file
        RemoteFileFacts recorded;
        bool resumeAll;
        std::optional<Dialogs::Answer> answer;
        bool succeeds;
        bool sendsRest;
    };
    // Same date but 1000 bytes more: a difference in size alone must be enough to reject the
    // partial file.
    const RemoteFileFacts otherFile{facts.size + 1000, facts.modified};
    // Resuming takes a matching record, a partial file longer than 0 and shorter than the server's
    // file, and consent, either standing or given as Yes. Each row that starts over breaks one of
    // these.
    const Row rows[] = {
        {"no partial file", -1, facts, false, {}, true, false},
        {"empty partial, resume all", 0, facts, true, {}, true, false},
        {"partial, resume all", 700000, facts, true, {}, true, true},
        {"partial, Yes", 700000, facts, false, Dialogs::Answer::Yes, true, true},
        {"partial, No", 700000, facts, false, Dialogs::Answer::No, true, false},
        {"partial, Cancel", 700000, facts, false, Dialogs::Answer::Cancel, false, false},
        {"partial of another server file", 700000, otherFile, true, {}, true, false},
        {"partial not shorter than the file", facts.size, facts, true, {}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new proxy for each row, so its command list holds this job's commands alone.
        test::TcpFaultProxy proxy(server.port());
        const QString local = server.localDir() + "dvd.iso";
        const QString partial = DownloadTarget::partialPathOf(local);
        // Target, partial file and record must all go: the Cancel row leaves its partial file
        // behind, and the next row would otherwise start from it.
        QFile::remove(local);
        QFile::remove(partial);
        QFile::remove(DownloadTarget::recordPathOf(local));
        // The bytes are a true start of the server's file even in the row with the foreign record.
        // A wrong resume there would still give the right digest, so the REST check is what
        // catches it.
        if (row.partialBytes >= 0) test::writePartialDownload(local, content.left(row.partialBytes), row.recorded);
        harness.dialogs.clear();
        harness.settings.FTPResumeAll = row.resumeAll;
        if (row.answer) harness.dialogs.answerYesNoCancel(*row.answer);

        EXPECT_EQ(harness.run(TFTPJobKind::DownloadFile, "/done/dvd.iso", local, proxy.host(), server.user(),
                      server.password()),
            row.succeeds);

        // The question appears only in rows with an answer and the end message only in the row
        // that fails, so Cancel expects both, in that order, and a standing answer expects
        // neither.
        QStringList expected;
        if (row.answer) expected << question.arg(local);
        if (!row.succeeds) expected << "Operation aborted";
        EXPECT_EQ(harness.dialogs.texts(), expected);
        // The offset must equal the partial file's length, here "REST 700000". Rows that start
        // over must send no offset other than 0.
        EXPECT_EQ(restCommands(proxy), row.sendsRest ? QStringList{QString("REST %1").arg(row.partialBytes)} : QStringList());
        if (row.succeeds) {
            EXPECT_EQ(fileSha256(local), fileSha256(remote));
            EXPECT_EQ(QFileInfo(local).lastModified().toSecsSinceEpoch(), facts.modified) << "the server's date";
            EXPECT_FALSE(QFileInfo::exists(partial));
            EXPECT_FALSE(QFileInfo::exists(DownloadTarget::recordPathOf(local)));
        } else {
            // Cancelling leaves no target and keeps all 700000 bytes, so a later download can
            // still resume from them.
            EXPECT_FALSE(QFileInfo::exists(local));
            EXPECT_EQ(QFileInfo(partial).size(), row.partialBytes);
        }
    }
}

// What already lies under the target's name: the server's file itself (same size and date) stays
// without a transfer; anything else stays untouched until the whole new file replaces it.
TEST_F(TransferEngineTest, ATargetThatIsTheServersFileStaysAndAnyOtherIsReplacedWhole)
{
    const QString remote = server.serverRoot() + "/done/cover.jpg";
    test::writeFile(remote, test::patternBytes(300000, 5));
    const QString local = server.localDir() + "cover.jpg";
    harness.settings = TransferSettings{2, 0, true, 20};
    // Short, so the stalled transfer is given up and tried again soon.
    harness.env.timings.stepTimeoutSeconds = 1;

    test::writeFile(local, test::patternBytes(100000, 6));  // an older file of that name
    const QByteArray older = fileSha256(local);
    test::TcpFaultProxy first(server.port());
    // Holds the data back after 200000 of 300000 bytes, once, so the next attempt can finish.
    first.stallData("RETR", 200000, 1);
    QByteArray seenDuringTransfer;
    ASSERT_TRUE(harness.run(TFTPJobKind::DownloadFile, "/done/cover.jpg", local, first.host(), server.user(),
        server.password(), [&](TransferEngine&) {
            // Fires after half a second, within the one-second limit on the stall, when the new
            // file is still incomplete. It depends on the event loop running during the job; if it
            // never fired, the digest would stay empty and the check below would fail.
            QTimer::singleShot(500, [&] { seenDuringTransfer = fileSha256(local); });
        }));
    EXPECT_EQ(seenDuringTransfer, older) << "the older file stays whole while the new one arrives";
    EXPECT_EQ(fileSha256(local), fileSha256(remote));
    // The new attempt continues at the byte where the stall began, not at the 100000 bytes of the
    // older target.
    EXPECT_TRUE(restCommands(first).contains("REST 200000")) << "its own partial file resumed after the stall";

    // The first job left the target with the server's size and date, which is what lets this one
    // finish without a transfer.
    test::TcpFaultProxy second(server.port());
    ASSERT_TRUE(harness.run(TFTPJobKind::DownloadFile, "/done/cover.jpg", local, second.host(), server.user(),
        server.password()));
    // The digest would match after a needless download as well, so the absence of RETR is the real
    // proof.
    EXPECT_TRUE(second.commands().filter("RETR").isEmpty()) << second.commands().join(" | ").toStdString();
    EXPECT_EQ(fileSha256(local), fileSha256(remote));
    EXPECT_TRUE(harness.dialogs.texts().isEmpty()) << harness.dialogs.texts().join(" | ").toStdString();
}

// With the protocol log on, a job leaves every command and reply line in it, the password masked;
// off, there is no file at all.
TEST_F(TransferEngineTest, ProtocolLogHoldsTheSessionWithoutThePassword)
{
    const QString local = server.localDir() + "note.txt";
    test::writeFile(local, "protocol");
    QDir().mkpath(server.serverRoot() + "/in");
    const QString path = server.localDir() + "protocol.log";
    // The log object exists but has not been opened, so the first run must not create the file.
    harness.env.protocolLog = std::make_shared<ProtocolLog>();

    ASSERT_TRUE(harness.run(TFTPJobKind::UploadFile, local, "/in", server.host(), server.user(), server.password()));
    EXPECT_FALSE(QFile::exists(path));

    // From here on the same harness logs; the second run repeats the upload with nothing else
    // changed.
    harness.env.protocolLog->open(path);
    ASSERT_TRUE(harness.run(TFTPJobKind::UploadFile, local, "/in", server.host(), server.user(), server.password()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Commands are matched to the end of the line, which shows nothing follows the masked
    // password. Replies are matched by code only, 230 for logged in and 226 for transfer complete,
    // because their wording is the server's own.
    for (const char* expected : {" FTP > USER tributes\n", " FTP > PASS ****\n", " FTP < 230", " FTP > TYPE I\n",
                                 " FTP > STOR note.txt\n", " FTP < 226", " FTP > QUIT\n"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    // Searches the whole text, so the password may not turn up outside the PASS line either.
    EXPECT_FALSE(text.contains(server.password()));
}

// While one lives, files this process writes cannot grow past `bytes` (the write fails with EFBIG,
// as on a full disk) instead of the process being stopped.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is set, because by default SIGXFSZ ends the process
    // at the first write past the limit.
    explicit FileSizeLimit(rlim_t bytes) : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Only the soft limit is lowered. The hard limit keeps its value, since an ordinary
        // process that lowered it could not raise it again.
        const rlimit limited{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the handler returns, so no write can meet the limit with the
        // signal active again.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the process-wide limit a second time, possibly while another object
    // still relies on its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int);
};

// A local file that cannot be written is the disk's failure, not the server's: the job ends at once
// with the reason, without pauses, reconnects or another attempt.
TEST_F(TransferEngineTest, ALocalWriteErrorIsNotRetried)
{
    // Written in full before the limit applies. Its 1 MiB is four times the 256 KiB allowed during
    // the job.
    test::writeFile(server.serverRoot() + "/out/file.bin", test::patternBytes(1024 * 1024, 6));
    test::TcpFaultProxy proxy(server.port());
    harness.settings = TransferSettings{5, 5, true, 20};
    const QString local = server.localDir() + "file.bin";

    // Starts as true, so the check after the block passes only if the job itself reported failure.
    bool ok = true;
    {
        // Lives for this block only, so the limit is gone before the checks below run.
        const FileSizeLimit diskFullAt(256 * 1024);
        ok = harness.run(TFTPJobKind::DownloadFile, "/out/file.bin", local, proxy.host(), server.user(), server.password());
    }
    EXPECT_FALSE(ok);
    // The text names the partial file, because that is the file being written when the limit is
    // reached.
    EXPECT_EQ(harness.dialogs.texts(),
        QStringList({"Can not write local file \"" + DownloadTarget::partialPathOf(local) + "\"", "Operation aborted"}));
    // One connection and one RETR together rule out both a reconnect and a second try on the same
    // session.
    EXPECT_EQ(proxy.connectionCount(), 1);
    EXPECT_EQ(proxy.commands().count("RETR file.bin"), 1) << proxy.commands().join(" | ").toStdString();
    // The local error must not be logged as a failed FTP step either.
    for (const QString& line : harness.logLines) EXPECT_FALSE(line.startsWith("FTP step failed")) << line.toStdString();
}

} // namespace
} // namespace vl
