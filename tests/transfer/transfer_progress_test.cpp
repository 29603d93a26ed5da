/*
 * Checks how byte counts become the texts, percentages and hook calls a user sees during a
 * transfer, without any network. The first tests call the formatting helpers directly. The others
 * build a TransferProgress over a recording display and a hand-driven clock, feed it byte counts
 * through report(), and look at the recorded hook calls and captions.
 */
#include "support/engine_harness.h"
#include "transfer/ftp_client.h"
#include "transfer/size_text.h"
#include "transfer/transfer_progress.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(SizeTextTest, BytesBelowOneKilobyteElseKilobytesWithTwoDecimals)
{
    // Kilobytes round to the nearest hundredth: 1152 / 1024 = 1.125 gives 1.13, and 1535 / 1024 =
    // 1.499 gives 1.50. The last row, 5368709120 bytes, does not fit in 32 bits.
    const std::pair<qint64, QString> rows[] = {
        {0, "0 b"}, {1023, "1023 b"}, {1024, "1.00 Kb"}, {1152, "1.13 Kb"}, {1535, "1.50 Kb"},
        {5 * 1024 * 1024, "5120.00 Kb"}, {5LL * 1024 * 1024 * 1024, "5242880.00 Kb"},
    };
    for (const auto& [bytes, text] : rows) EXPECT_EQ(SizeText(bytes).toStdString(), text.toStdString());
}

// Ties go to the even neighbour, so 12.5 drops to 12 while 37.5 rises to 38. A total of zero gives
// 0 instead of a division by zero.
TEST(SizeTextTest, PercentagesRoundHalvesToEven)
{
    EXPECT_EQ(roundedPercent(1, 8), 12);    // 12.5
    EXPECT_EQ(roundedPercent(3, 8), 38);    // 37.5
    EXPECT_EQ(roundedPercent(2, 3), 67);
    EXPECT_EQ(roundedPercent(0, 0), 0);
    EXPECT_EQ(roundedPercent(5LL << 30, 5LL << 30), 100);  // 64-bit sizes
}

class TransferProgressTest : public ::testing::Test {
protected:
    TransferProgressTest() { harness.env.OnFTPProgress = [this](QObject*, quint8 kind, const QString& text, const QString& name,
                                 qint64 fileDone, qint64 jobDone, qint64 fileSize, qint64 overallSize) {
        calls.push_back({kind, text, name, fileDone, jobDone, fileSize, overallSize});
    }; }

    // The job is a fixture member, not a local, because the progress object keeps using it: the
    // folder test sets DoneBytes and OverallSize after this returns and the report reflects them.
    TransferProgress progressFor(TFTPJobKind kind, const QString& name, qint64 fileSize)
    {
        job.Kind = kind;
        job.RemoteFileName = name;
        job.FileSize = fileSize;
        return TransferProgress(job, harness.display, env);
    }

    test::EngineHarness harness;
    // Moves only when a test advances or sets it, so the five-second rule can be tested to the
    // millisecond without waiting.
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    // Built from the harness and the clock, so it has to be declared after both.
    TransferEnvironment env{harness.dialogs, clock, harness.settings, {}, {}, {}, {}, makeFtpClient};
    TransferJob job;
    std::vector<test::HookCall> calls;

    // The environment above is initialised with empty hooks before the constructor body sets the
    // harness's hook, so the recording hook has to be copied over here.
    void SetUp() override { env.OnFTPProgress = harness.env.OnFTPProgress; }
};

TEST_F(TransferProgressTest, DownloadAtFortyTwoPercent)
{
    TransferProgress progress = progressFor(TFTPJobKind::DownloadFile, "dvd.iso", 5 * 1024 * 1024);
    progress.report(2202010);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.toStdString(), "Downloading dvd.iso\r\nFile:   42% (2150.40 Kb/5120.00 Kb)");
    EXPECT_EQ(calls[0].kind, 5);
    EXPECT_EQ(calls[0].remoteFileName, "dvd.iso");
    EXPECT_EQ(calls[0].fileDone, 2202010);
    EXPECT_EQ(calls[0].jobDone, 2202010);
    EXPECT_EQ(calls[0].fileSize, 5 * 1024 * 1024);
    EXPECT_EQ(harness.display.filePosition, 42);
    EXPECT_EQ(harness.display.fileCaptions.last().toStdString(), "42% (2150.40 Kb/5120.00 Kb)");
}

TEST_F(TransferProgressTest, FolderUploadAddsTheOverallLineAndRefreshesEachBarOnItsOwnChange)
{
    TransferProgress progress = progressFor(TFTPJobKind::UploadFolder, "a.jpg", 1000);
    // Bytes of files already finished: with 500 of the current file the job stands at 3500 of
    // 8000, 43.75 %, shown as 44 %.
    job.DoneBytes = 3000;
    job.OverallSize = 8000;
    progress.report(500);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.toStdString(), "Uploading a.jpg\r\nFile:   50% (500 b/1000 b)\r\nOverall: 44% (3.42 Kb/7.81 Kb)");
    EXPECT_EQ(calls[0].jobDone, 3500);
    EXPECT_EQ(calls[0].overallSize, 8000);

    progress.report(501);  // neither percentage moves: nothing
    EXPECT_EQ(calls.size(), 1u);

    // 510 of 1000 is 51 %, while 3510 of 8000 is 43.875 %, still 44 %. The new text carries 3.43
    // Kb, yet no second overall caption is recorded.
    progress.report(510);  // the file's moves, the overall bar stays but its line follows the count
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text.toStdString(), "Uploading a.jpg\r\nFile:   51% (510 b/1000 b)\r\nOverall: 44% (3.43 Kb/7.81 Kb)");
    EXPECT_EQ(harness.display.overallCaptions.size(), 1);

    job.FilePct = 51;
    progress.report(520);  // 52 % of the file; overall 44 % still
    progress.report(1000);  // file 100 %, overall 50 %
    EXPECT_EQ(harness.display.overallCaptions.last().toStdString(), "50% (3.91 Kb/7.81 Kb)");
    EXPECT_EQ(harness.display.overallPosition, 50);
}

TEST_F(TransferProgressTest, ZeroByteFileGivesNoTextAndNoHook)
{
    TransferProgress progress = progressFor(TFTPJobKind::UploadFile, "empty.txt", 0);
    progress.report(0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(harness.display.fileCaptions.isEmpty());
}

TEST_F(TransferProgressTest, StalledTransferRefreshesOnceEveryFiveSeconds)
{
    TransferProgress progress = progressFor(TFTPJobKind::DownloadFile, "big.iso", 1000000);
    // 42 % exactly; the few bytes added below never change the percentage, so only elapsed time
    // can cause another call.
    progress.report(420000);
    ASSERT_EQ(calls.size(), 1u);
    clock.advanceMs(5000);
    progress.report(420001);
    EXPECT_EQ(calls.size(), 1u);  // not more than five seconds yet
    clock.advanceMs(1);
    progress.report(420002);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text.toStdString(), "Downloading big.iso\r\nFile:   42% (410.16 Kb/976.56 Kb)");
    // The refresh at 5001 ms restarts the interval, so a report at the same instant is silent.
    progress.report(420003);
    EXPECT_EQ(calls.size(), 2u);

    // Setting the clock back does not stop the refresh: durations come from a monotonic clock.
    clock.set(clock.now().addSecs(-3600));
    clock.advanceMs(5001);
    progress.report(420004);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TransferProgressTest, ResumedDownloadStartsItsBarWhereTheFileStands)
{
    TransferProgress progress = progressFor(TFTPJobKind::DownloadFile, "dvd.iso", 1000);
    progress.report(600);
    EXPECT_EQ(harness.display.filePosition, 60);
}

} // namespace
} // namespace vl
