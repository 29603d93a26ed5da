// Closing the program while it waits for a peer that accepted the connection and never answers: the
// wait ends at once, so the process ends and frees its instance lock.

#include "frame/main_window.h"
#include "frame/program_services.h"

#include "support/engine_harness.h"
#include "support/raw_http_server.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "base/app_context.h"
#include "gui/picture_store.h"
#include "service/form_client.h"
#include "service/http_client.h"
#include "service/log_delivery.h"
#include "service/service_request.h"
#include "transfer/ftp_client.h"
#include "transfer/ftp_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

constexpr int kWaitBeforeClosingMs = 300;
// Not a speed goal: a wait that ended on a time-out of its own (15 s at the least) instead of the
// quit would take far longer than this.
constexpr qint64 kWellBeforeAnyOwnTimeoutMs = 5000;
constexpr qint64 kNeverReturned = -1;
constexpr qint64 kEndedBeforeTheQuit = -2;

// Starts `wait` from the event loop of QCoreApplication::exec(), quits the program while it waits,
// and returns how long the wait went on after the quit.
qint64 msFromQuitToReturn(const std::function<void()>& wait)
{
    QElapsedTimer sinceQuit;
    qint64 returnedAfter = kNeverReturned;
    QTimer::singleShot(0, [&] {
        wait();
        returnedAfter = sinceQuit.isValid() ? sinceQuit.elapsed() : kEndedBeforeTheQuit;
    });
    QTimer::singleShot(kWaitBeforeClosingMs, [&] {
        sinceQuit.start();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return returnedAfter;
}

::testing::AssertionResult endedByTheQuit(qint64 msAfterQuit)
{
    if (msAfterQuit == kEndedBeforeTheQuit)
        return ::testing::AssertionFailure() << "the wait ended on its own before the quit";
    if (msAfterQuit == kNeverReturned) return ::testing::AssertionFailure() << "the wait never returned";
    if (msAfterQuit >= kWellBeforeAnyOwnTimeoutMs)
        return ::testing::AssertionFailure() << "the wait ran on " << msAfterQuit << " ms after the quit";
    return ::testing::AssertionSuccess();
}

TEST(ClosingTest, QuittingEndsEveryKindOfWaitOnASilentPeer)
{
    RawHttpServer silent;
    const auto stall = [&] { silent.queueReply({}, RawHttpServer::Timing::Never); };

    // The main client (no time-out of its own), the login check (40 s), an FTP job and the agent's
    // single-file download (15 s a step).
    HttpResult post;
    stall();
    HttpClient client;
    EXPECT_TRUE(endedByTheQuit(
        msFromQuitToReturn([&] { post = client.post(silent.url("/get_user_data.php"), "&uid=7"); })));
    EXPECT_FALSE(post.ok);
    EXPECT_TRUE(post.aborted);

    HttpResult check;
    stall();
    FormClient loginClient;
    EXPECT_TRUE(endedByTheQuit(
        msFromQuitToReturn([&] { check = loginClient.postLines(silent.url("/login.php"), {"&u=rose"}); })));
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.aborted);

    bool transferred = true;
    stall();
    EngineHarness ftp;
    EXPECT_TRUE(endedByTheQuit(msFromQuitToReturn([&] {
        transferred = ftp.run(TFTPJobKind::DownloadFile, "/a/b.bin", QDir::tempPath() + "/never.bin",
                              QStringLiteral("127.0.0.1:%1").arg(silent.port()), "u", "p");
    })));
    EXPECT_FALSE(transferred);
    EXPECT_EQ(ftp.dialogs.texts(), QStringList{"Operation aborted"}) << "ended like Abort, without an error box";

    // The agent's theme download.
    bool fetched = true;
    EXPECT_TRUE(endedByTheQuit(msFromQuitToReturn([&] {
        fetched = FtpDownloadFile(*makeFtpClient(), "127.0.0.1", "u", "p", silent.port(), "/themes", "cover.jpg",
                                  QDir::tempPath() + "/never-cover.jpg");
    })));
    EXPECT_FALSE(fetched);
}

TEST(ClosingTest, ClosingTheMainWindowEndsTheWaitingRequestAndRecordsTheCloseInTheJournal)
{
    TestEnv env;
    TestContext t{env};
    ASSERT_TRUE(artwork::writeArtwork(env.appDir()));
    PictureStore pictures{env.appDir()};
    ProgramServices services(*t);
    TfMain window(*t, pictures, services.scanner());
    window.show();

    RawHttpServer silent;
    // The request, then Event::MainWindowClosed.
    for (int i = 0; i < 2; ++i) silent.queueReply({}, RawHttpServer::Timing::Never);
    t->settings.ServiceBaseUrl = silent.url("/");
    t->session.UserId = 7;
    t->httpClient = std::make_shared<HttpClient>();
    installEventDelivery(*t);  // the close's Event::MainWindowClosed is offered to the (silent) service first

    // A hang of the request or of the close's own post ends in the test's time-out.
    bool closedWhileWaiting = false;
    QTimer::singleShot(kWaitBeforeClosingMs, &window, [&] {
        closedWhileWaiting = true;
        window.close();
    });
    ScriptCall call;
    call.script = "get_user_data.php";
    const ServiceReply reply = runServiceRequest(*t, call, identityBody(*t));

    EXPECT_TRUE(closedWhileWaiting) << "the request ended on its own before the close";
    EXPECT_EQ(reply.outcome, RequestOutcome::Failed);
    EXPECT_TRUE(reply.http.aborted);
    EXPECT_TRUE(t.dialogs->shown().empty()) << "no connection-failure box for a request the user closed";
    QFile journal(env.appDir() + "events.log");
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal.readAll(), "20260228130405678\r\n2;\r\n");
}

} // namespace
