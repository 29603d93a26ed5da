/*
 * Runs transfers through the real job window and checks its layout, its Abort button and its
 * status texts. The job functions return only success or failure, so the fixture's progress hook
 * copies the window's state while the job runs and the tests compare that copy afterwards. The
 * last test drives the engine directly with a recording display instead of a window.
 */
#include "support/engine_harness.h"
#include "support/file_digest.h"
#include "support/ftp_server_fixture.h"
#include "support/tcp_fault_proxy.h"
#include "transfer/ftp_jobs.h"
#include "transfer/gradient_progress_bar.h"
#include "transfer/transfer_window.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vl {
namespace {

// What the window looked like while its job ran, seen from the progress hook.
struct WindowLook {
    int height = 0;
    bool overallBarShown = false;
    int abortTop = 0;
    QPoint position;
    QString overallCaption;
};

class TransferWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        harness.env.OnFTPProgress = [this](QObject* sender, quint8 kind, const QString&, const QString&, qint64, qint64,
                                        qint64, qint64) {
            // Recorded before the early return below, so the end call of kind 0 still shows up in
            // the list.
            kinds.push_back(kind);
            auto* window = qobject_cast<TfFTPUpload*>(sender);
            // The end call leaves the snapshot alone, so it keeps the state of the last progress
            // call.
            if (!window || kind == 0) return;
            look.height = window->height();
            // isHidden() reports whether the bar itself was hidden. isVisible() would also be
            // false because of a parent that is not shown. The widgets are found by object name,
            // so renaming them breaks these lookups.
            look.overallBarShown = !window->findChild<GradientProgressBar*>("ProgressBar2")->isHidden();
            look.abortTop = window->findChild<QPushButton*>("Button1")->y();
            look.position = window->pos();
            look.overallCaption = window->findChild<GradientProgressBar*>("ProgressBar2")->caption();
        };
    }

    test::FtpServerFixture server;
    test::EngineHarness harness;
    WindowLook look;
    std::vector<quint8> kinds;
};

TEST_F(TransferWindowTest, SingleFileJobShowsOneBarInAShorterWindowOffScreenWhileMinimised)
{
    test::writeFile(server.serverRoot() + "/done/a.iso", test::patternBytes(2 * 1024 * 1024, 1));
    const QString local = server.localDir() + "a.iso";
    // No window of the program is on screen: the program counts as minimised, like the agent.
    ASSERT_TRUE(FTPJob_DownloadFile(harness.env, "/done/a.iso", local, server.host(), server.user(), server.password()));
    EXPECT_EQ(test::fileSha256(local), test::fileSha256(server.serverRoot() + "/done/a.iso"));
    // The one-bar window is 24 pixels shorter than the 112 of a folder job, and the button sits
    // higher by the same 24: 57 against 81.
    EXPECT_EQ(look.height, 88);
    EXPECT_FALSE(look.overallBarShown);
    EXPECT_EQ(look.abortTop, 57);
    EXPECT_EQ(look.position, QPoint(-10000, -10000));
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), 0);  // the successful end
    EXPECT_TRUE(harness.dialogs.shown().empty());
}

TEST_F(TransferWindowTest, FolderJobShowsBothBarsOnScreenAndEndsAtOneHundredPercent)
{
    // A visible window makes the program count as not minimised, and it has to stay alive until
    // the job ends, or the transfer window would be placed off screen.
    QWidget mainWindow;
    mainWindow.show();
    const QString local = server.localDir() + "project/";
    // 600 KiB here and 400 KiB in the subfolder add up to 1000 KiB, the total in the expected
    // caption.
    test::writeFile(local + "one.bin", test::patternBytes(600 * 1024, 2));
    test::writeFile(local + "sub/two.bin", test::patternBytes(400 * 1024, 3));
    ASSERT_TRUE(FTPJob_UploadFolder(harness.env, local, "/project", server.host(), server.user(), server.password()));
    EXPECT_EQ(look.height, 112);
    EXPECT_TRUE(look.overallBarShown);
    EXPECT_EQ(look.abortTop, 81);
    EXPECT_NE(look.position, QPoint(-10000, -10000));
    EXPECT_EQ(look.overallCaption, "100% (1000.00 Kb/1000.00 Kb)");
}

TEST_F(TransferWindowTest, AbortButtonEndsAStalledJobWithOperationAborted)
{
    test::writeFile(server.serverRoot() + "/done/b.iso", test::patternBytes(2 * 1024 * 1024, 4));
    test::TcpFaultProxy proxy(server.port());
    // Each RETR stalls after 256 KiB of the 2 MiB file, so the job cannot finish before the click.
    proxy.stallData("RETR", 256 * 1024, -1);
    harness.settings = TransferSettings{5, 5, true, 20};
    // Much longer than the 400 ms click interval, so that the button and not a timeout ends the
    // job.
    harness.env.timings.stepTimeoutSeconds = 30;
    QTimer clicker;
    // The transfer window is created inside the blocking job call, so it has to be searched for
    // from a timer while that call processes events. The timer repeats until it finds a visible
    // window, then stops so that the button is clicked once.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* transfer = qobject_cast<TfFTPUpload*>(window); transfer && transfer->isVisible()) {
                transfer->findChild<QPushButton*>("Button1")->click();
                clicker.stop();
            }
        }
    });
    clicker.start(400);
    EXPECT_FALSE(FTPJob_DownloadFile(harness.env, "/done/b.iso", server.localDir() + "b.iso", proxy.host(), server.user(),
        server.password()));
    EXPECT_EQ(harness.dialogs.texts(), QStringList{"Operation aborted"});
    EXPECT_TRUE(std::find(kinds.begin(), kinds.end(), 0) == kinds.end());  // a failed job makes no end call
}

TEST_F(TransferWindowTest, RetryPauseCountsDownOnTheStatusLine)
{
    test::TcpFaultProxy proxy(server.port());
    // Only the first connection is refused, so exactly one pause is needed before the retry
    // succeeds.
    proxy.refuseConnections(1);
    test::writeFile(server.serverRoot() + "/c.bin", "c");
    // A pause of 2500 ms is shown in whole seconds rounded down, so the countdown reads 2, 1, 0.
    harness.settings = TransferSettings{5, 5, true, 2500};
    test::RecordingDisplay display;
    TransferJob job;
    job.Kind = TFTPJobKind::DownloadFile;
    job.Source = "c.bin";
    job.Destination = server.localDir() + "c.bin";
    job.Host = proxy.host();
    job.User = server.user();
    job.Password = server.password();
    TransferEngine engine(harness.env, job, display);
    ASSERT_TRUE(engine.run());
    EXPECT_TRUE(display.statuses.contains("Connecting... (Retrying again after 2 s)"));
    EXPECT_TRUE(display.statuses.contains("Connecting... (Retrying again after 1 s)"));
    EXPECT_TRUE(display.statuses.contains("Connecting... (Retrying again after 0 s)"));
    EXPECT_TRUE(display.statuses.contains("Connected!"));
}

} // namespace
} // namespace vl
