/*
 * Runs one download, file upload or folder upload per table row, with a fault-injecting proxy
 * between the engine and an FTP server, and compares the outcome with what the row predicts. The
 * parameterised test lays out files, arms the proxy, copies the row's settings and queued dialog
 * answers into the harness, and only then starts the job. The result, message boxes, connection
 * count, file digests and command log are checked once the job has returned. The proxy records the
 * commands, so a failed comparison can print the FTP dialogue that led to it.
 */
#include "support/engine_harness.h"
#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/partial_download.h"
#include "support/tcp_fault_proxy.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace vl {
namespace {

using Proxy = test::TcpFaultProxy;
constexpr qint64 kMiB = 1024 * 1024;

// One fault between the engine and a real server, and what the user must see: the job's result,
// the texts of its message boxes (each expected text is a prefix of the shown one, because libcurl's
// own error texts follow some of them) and how many control connections it opened.
struct FaultRow {
    const char* name;
    TFTPJobKind kind;
    // Called on a fresh proxy before the engine starts, so the fault is already in place for the
    // first connection.
    std::function<void(Proxy&)> arrange;
    TransferSettings settings;
    // Queued in this order for the Yes/No questions. The test also fails when an answer is left
    // over, so the list has to match the number of questions exactly.
    std::vector<bool> tryAgainAnswers;
    bool succeeds;
    QStringList texts;
    int connections = -1;  // -1: not checked
    int abortAfterMs = 0;  // 0: no Abort
    // A row picks this to decide what ends a stall. StalledRetrTimesOutAndResumes sets 1 so the
    // timeout comes quickly, while the Abort rows that stall the data set 30 so the timeout cannot
    // come before the Abort at 400 ms.
    int stepTimeoutSeconds = 3;
    bool resumes = false;  // a download that must go on with REST
    bool localPartial = false;  // a download starts over the first MiB already on disk
};

// GoogleTest builds a new fixture object for each row, so no row sees another's dialogs, log lines
// or server object.
class TransferFaultsTest : public ::testing::TestWithParam<FaultRow> {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no job runs against a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(server.started()); }

    void arrangeFiles(TFTPJobKind kind, bool localPartial)
    {
        if (kind == TFTPJobKind::DownloadFile) {
            // 3 * 1048576 + 11 = 3145739 bytes: faults placed at 512 KiB or 1 MiB fall well inside
            // the file, and the odd 11 bytes keep its length off a block boundary.
            const QByteArray content = test::patternBytes(3 * kMiB + 11, 7);
            test::writeFile(server.serverRoot() + "/out/file.bin", content);
            // The partial holds the true first MiB of the same content. This has to follow the
            // write above, because the facts stored beside it are taken from the server's copy.
            if (localPartial)
                test::writePartialDownload(localFile(), content.left(kMiB), test::serverFacts(server.serverRoot() + "/out/file.bin"));
        } else if (kind == TFTPJobKind::UploadFile) {
            test::writeFile(localFile(), test::patternBytes(3 * kMiB + 11, 8));
            // The upload names /in as its destination, so the folder has to exist beforehand.
            QDir().mkpath(server.serverRoot() + "/in");
        } else {
            // The sizes are 307201, 307202 and 307203 bytes, each with its own pattern seed, so
            // files stored under each other's names would change the tree digest.
            for (int i = 1; i <= 3; ++i)
                test::writeFile(localTree() + QString("file%1.bin").arg(i), test::patternBytes(300 * 1024 + i, 10 + i));
            // The subfolder makes the job create and enter a directory. At 204800 bytes this is
            // the smallest file of the tree, still above the 100 KiB at which rows cut or end a
            // STOR, so such a fault truncates whichever file it hits.
            test::writeFile(localTree() + "sub/inner.bin", test::patternBytes(200 * 1024, 20));
        }
    }

    // Compares content rather than size, since a resume at a wrong offset could still give the
    // right length. The default branch serves folder uploads and digests both whole trees.
    bool identicalResult(TFTPJobKind kind) const
    {
        switch (kind) {
        case TFTPJobKind::DownloadFile:
            return test::fileSha256(localFile()) == test::fileSha256(server.serverRoot() + "/out/file.bin");
        case TFTPJobKind::UploadFile:
            return test::fileSha256(server.serverRoot() + "/in/file.bin") == test::fileSha256(localFile());
        default:
            return test::treeDigest(server.serverRoot() + "/tree") == test::treeDigest(localTree());
        }
    }

    // The name is appended directly, which relies on localDir() ending in a slash; serverRoot() is
    // used without one, so paths under it start with "/".
    QString localFile() const { return server.localDir() + "file.bin"; }
    QString localTree() const { return server.localDir() + "tree/"; }

    // Members are destroyed in reverse order, so the harness goes before the server it was pointed
    // at. The proxy is a local of the test body and goes before both.
    test::FtpServerFixture server;
    test::EngineHarness harness;
};

TEST_P(TransferFaultsTest, EndsWithTheRightResultAndMessages)
{
    const FaultRow& row = GetParam();
    arrangeFiles(row.kind, row.localPartial);
    Proxy proxy(server.port());
    row.arrange(proxy);
    harness.settings = row.settings;
    // Set separately from row.settings because the timings live in the harness environment, not in
    // TransferSettings.
    harness.env.timings.stepTimeoutSeconds = row.stepTimeoutSeconds;
    for (bool yes : row.tryAgainAnswers) harness.dialogs.answerYesNo(yes);

    const QString source = row.kind == TFTPJobKind::DownloadFile ? "/out/file.bin"
        : row.kind == TFTPJobKind::UploadFile                    ? localFile()
                                                                 : localTree();
    // A download names the target file itself, while an upload of one file names the folder that
    // receives it.
    const QString destination = row.kind == TFTPJobKind::DownloadFile ? localFile()
        : row.kind == TFTPJobKind::UploadFile                         ? "/in"
                                                                      : "/tree";
    // Declared outside the callback so that it survives until the run ends; a timer local to the
    // callback would be destroyed before it could fire.
    std::unique_ptr<QTimer> abortTimer;
    const bool ok = harness.run(row.kind, source, destination, proxy.host(), server.user(), server.password(),
        [&](TransferEngine& engine) {
            if (row.abortAfterMs == 0) return;
            abortTimer = std::make_unique<QTimer>();
            abortTimer->setSingleShot(true);
            QObject::connect(abortTimer.get(), &QTimer::timeout, [&engine] { engine.abort(); });
            // The delay counts from this callback, not from the first data byte, so a row's stall
            // or pause has to be reached within it and still last when it expires.
            abortTimer->start(row.abortAfterMs);
        });
    // The timeout lambda holds the engine by reference, so the timer is dropped as soon as the run
    // is over and cannot fire later.
    abortTimer.reset();

    EXPECT_EQ(ok, row.succeeds);
    const QStringList shown = harness.dialogs.texts();
    // Has to be fatal: the loop below indexes row.texts by the number of shown boxes and would run
    // past its end if more appeared.
    ASSERT_EQ(shown.size(), row.texts.size()) << shown.join(" | ").toStdString();
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i].startsWith(row.texts[i])) << shown[i].toStdString() << "\n" << proxy.commands().join(" | ").toStdString();
    for (const auto& box : harness.dialogs.shown()) {
        if (box.text.endsWith("Try Again?")) {
            EXPECT_EQ(box.kind, "errorYesNo") << "an error box with Yes and No";
        }
    }
    // Catches a question that was expected but never asked, which the list of texts alone would
    // not tie to its answer.
    EXPECT_TRUE(harness.dialogs.allAnswersUsed());
    if (row.connections >= 0) {
        EXPECT_EQ(proxy.connectionCount(), row.connections) << proxy.commands().join(" | ").toStdString();
    }
    if (row.succeeds) {
        EXPECT_TRUE(identicalResult(row.kind));
    }
    if (row.resumes) {
        bool sawRest = false;
        // "REST 0" does not count, because it asks for the file from its start. Only a non-zero
        // offset proves that the bytes already on disk were kept.
        for (const QString& command : proxy.commands()) sawRest = sawRest || (command.startsWith("REST ") && command != "REST 0");
        EXPECT_TRUE(sawRest);
    }
    // Checked for every row, so failing logins and retries are covered as well as successful jobs.
    for (const QString& line : harness.logLines) EXPECT_FALSE(line.contains(server.password()));
}

const TransferSettings kSubmission{5, 5, true, 20};  // the submission's presets, with a short pause
// With both counts at zero the first refused connection already brings up a box: RefusedPlain
// expects one connection and two texts, where RefusedPatient expects six connections (one try and
// five repeats) and only the closing text.
const TransferSettings kPlain{0, 0, false, 20};

// Rows are positional and trailing fields may be omitted, so reaching a late field means spelling
// out the defaults before it: CutDuringRetrResumes writes -1, 0, 3 just to set resumes. In
// FailureCountIsPerJobAcrossFiles a count of 2 meets three cut uploads and the job ends, although
// the tree has four files to spread them over.
const FaultRow kFaultRows[] = {
    {"RefusedPatient", TFTPJobKind::DownloadFile, [](Proxy& p) { p.refuseConnections(-1); }, kSubmission, {}, false,
     {"Operation aborted"}, 6},
    {"RefusedPlain", TFTPJobKind::DownloadFile, [](Proxy& p) { p.refuseConnections(-1); }, kPlain, {}, false,
     {"Can not connect to server!\r\n", "Operation aborted"}, 1},
    {"ClosedAfterLoginPlain", TFTPJobKind::DownloadFile, [](Proxy& p) { p.closeAfterReplyTo("PWD", -1); }, kPlain, {},
     false, {"Can not connect to server! Check your settings or try later.", "Operation aborted"}, 3},
    {"ClosedAfterLoginPatient", TFTPJobKind::DownloadFile, [](Proxy& p) { p.closeAfterReplyTo("PWD", -1); },
     kSubmission, {}, false, {"Operation aborted"}, 5},
    // The login's liveness check is a NOOP: a server that does not know it has still answered.
    {"NoopRefusedStillConnects", TFTPJobKind::DownloadFile, [](Proxy& p) { p.replyTo("NOOP", "500 Unknown command.", -1); },
     kPlain, {}, true, {}, 1},
    {"Greeting421ThenServedPatient", TFTPJobKind::DownloadFile,
     [](Proxy& p) { p.greetWith("421 Too many connections.", 1); }, kSubmission, {}, true, {}, 2},
    {"Greeting421Plain", TFTPJobKind::DownloadFile, [](Proxy& p) { p.greetWith("421 Too many connections.", 1); },
     kPlain, {}, false, {"Can not connect to server!\r\n", "Operation aborted"}, 1},
    {"CutDuringStor", TFTPJobKind::UploadFile, [](Proxy& p) { p.cutData("STOR", kMiB, 1); }, kSubmission, {}, true, {}},
    {"CutDuringRetrResumes", TFTPJobKind::DownloadFile, [](Proxy& p) { p.cutData("RETR", kMiB, 1); }, kSubmission, {},
     true, {}, -1, 0, 3, true},
    {"StalledRetrTimesOutAndResumes", TFTPJobKind::DownloadFile, [](Proxy& p) { p.stallData("RETR", kMiB, 1); },
     kSubmission, {}, true, {}, -1, 0, 1, true},
    {"KickedAfterIdlePauseReconnects", TFTPJobKind::DownloadFile,
     [](Proxy& p) {
         // The temporary refusal starts a 600 ms retry pause, and the proxy drops the idle
         // connection after 150 ms. The retry therefore finds its connection gone, which is why
         // two connections are expected.
         p.replyTo("SIZE", "450 Busy, try later.", 1);
         p.kickWhenIdle(150);
     },
     TransferSettings{5, 5, true, 600}, {}, true, {}, 2},
    {"NoSizeAskedAndGivenUp", TFTPJobKind::DownloadFile, [](Proxy& p) { p.replyTo("SIZE", "500 Unknown command.", -1); },
     kPlain, {false}, false, {"500 Unknown command.\r\nTry Again?", "Operation aborted"}},
    {"RestRefused", TFTPJobKind::DownloadFile,
     [](Proxy& p) { p.replyTo("REST", "502 Command not implemented.", -1); }, TransferSettings{2, 0, true, 20}, {},
     false, {"Operation aborted"}, -1, 0, 3, false, true},
    {"FewerBytesThanSizeResumes", TFTPJobKind::DownloadFile, [](Proxy& p) { p.endDataEarly("RETR", kMiB, 1); },
     kSubmission, {}, true, {}, -1, 0, 3, true},
    {"Cwd550InTreeAskedAndRetried", TFTPJobKind::UploadFolder,
     [](Proxy& p) { p.replyTo("CWD", "550 Permission denied.", 1); }, kPlain, {true}, true,
     {"Server denied you to change to the given directory\r\nTry Again?"}},
    {"Mkd550InTreeFailsAtTheNextStep", TFTPJobKind::UploadFolder,
     [](Proxy& p) { p.replyTo("MKD", "550 Permission denied.", 1); }, TransferSettings{1, 0, false, 20}, {}, false,
     {"Operation aborted"}},
    {"AbortDuringTransfer", TFTPJobKind::DownloadFile, [](Proxy& p) { p.stallData("RETR", 512 * 1024, -1); },
     kSubmission, {}, false, {"Operation aborted"}, -1, 400, 30},
    {"AbortDuringCountdown", TFTPJobKind::DownloadFile, [](Proxy& p) { p.cutData("RETR", 512 * 1024, 1); },
     TransferSettings{5, 5, true, 60000}, {}, false, {"Operation aborted"}, -1, 600},
    // The server got fewer bytes than were sent yet answered 226: the SIZE check sends the file again.
    {"StorEndedEarlyIsSentAgain", TFTPJobKind::UploadFile, [](Proxy& p) { p.endDataEarly("STOR", kMiB, 1); },
     kSubmission, {}, true, {}},
    {"StorEndedEarlyInATreeIsSentAgain", TFTPJobKind::UploadFolder,
     [](Proxy& p) { p.endDataEarly("STOR", 100 * 1024, 1); }, kSubmission, {}, true, {}},
    // A tree goes over two connections; a server that takes one session per account gets one.
    {"SecondSessionRefusedTreeGoesOverOne", TFTPJobKind::UploadFolder,
     [](Proxy& p) { p.greetWith("421 Too many connections.", -1, 1); }, kPlain, {}, true, {}, 2},
    // A file the second connection could not store counts once and goes again over the first.
    {"StorEndedEarlyOnTheSecondConnectionIsSentOverTheFirst", TFTPJobKind::UploadFolder,
     [](Proxy& p) { p.endDataEarly("STOR", 100 * 1024, 1, 1); }, TransferSettings{1, 0, false, 20}, {}, true, {}},
    // Without a machine listing the files of the folder are asked for one by one, and every later
    // file is checked as it is stored: a truncated one is sent again either way.
    {"TreeWithoutMlsdChecksEachFile", TFTPJobKind::UploadFolder,
     [](Proxy& p) {
         // Both faults are needed: refusing the listing forces the file-by-file check, and the two
         // early ends give it truncated files to find.
         p.replyTo("MLSD", "500 Unknown command.", -1);
         p.endDataEarly("STOR", 100 * 1024, 2);
     },
     kSubmission, {}, true, {}},
    {"AbortDuringTreeTransfer", TFTPJobKind::UploadFolder, [](Proxy& p) { p.stallData("STOR", 64 * 1024, -1); },
     kSubmission, {}, false, {"Operation aborted"}, -1, 400, 30},
    {"FailureCountIsPerJobAcrossFiles", TFTPJobKind::UploadFolder, [](Proxy& p) { p.cutData("STOR", 100 * 1024, 3); },
     TransferSettings{2, 0, false, 20}, {}, false, {"Operation aborted"}},
};

// ValuesIn copies the rows during static initialisation, so this has to stay below the table. The
// names become part of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Faults, TransferFaultsTest, ::testing::ValuesIn(kFaultRows),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vl
