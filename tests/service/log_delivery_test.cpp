/*
 * Drives event and log delivery through real HTTP exchanges and checks both the server's view and
 * the files events.log and log.log left behind. The fixture fills in the session and client
 * directly instead of logging in, so a test can take one of them away. Log_Event either sends an
 * event at once or appends it to the journal, which UploadEvents_db later sends as a whole;
 * UploadLog_db does the same for the log. Tests needing a held, refused or failed reply point the
 * base URL at a raw server or a closed port.
 */
#include "service/log_delivery.h"

#include "support/raw_http_server.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/activity_log.h"
#include "base/event_journal.h"
#include "service/http_client.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// A missing file and an empty one both give an empty array, so tests that care about the
// difference ask QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone: a failed open is recorded as a failure, but the
// calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A logged-in main program against the reference service.
struct LogDeliveryTest : ::testing::Test {
    RefServiceFixture service;
    TestEnv env;
    // Built from env, so env has to stay declared above it.
    TestContext t{env};
    qint64 uid = 0;

    void SetUp() override
    {
        uid = service.addAccount(sampleAccount("rose"));
        t->settings.ServiceBaseUrl = service.baseUrl();
        t->settings.ServiceSiteName = "Vellora Online";
        t->session.UserName = "rose";
        t->session.UserPassword = sampleAccount("rose").password;
        t->session.UserId = static_cast<int>(uid);
        t->httpClient = std::make_shared<HttpClient>();
        installEventDelivery(*t);
    }
    QString journalPath() const { return env.appDir() + "events.log"; }
    QString logPath() const { return env.appDir() + "log.log"; }
};

TEST_F(LogDeliveryTest, AnEventIsDeliveredAtOnceAndNotJournaled)
{
    Log_Event(*t, Event::NewTributeChosen);
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_TRUE(service.show("rose").contains("20260228130405678 3 (single)")) << service.show("rose").toStdString();
}

TEST_F(LogDeliveryTest, EventsAreJournaledBeforeLoginWithoutAClientOrWhileTheClientIsBusy)
{
    t->session.UserId = 0;
    Log_Event(*t, Event::ProgramStarted);

    t->session.UserId = static_cast<int>(uid);
    // Moving the pointer out leaves httpClient null, while the local copy keeps the client alive
    // to be put back.
    auto client = std::move(t->httpClient);
    Log_Event(*t, Event::MainWindowClosed);
    t->httpClient = client;

    // An event recorded while another request waits for its reply.
    RawHttpServer slow;
    slow.queueReply(RawHttpServer::reply(200, "OK", "success"), RawHttpServer::Timing::HoldUntilReleased);
    // The timer fires once post() below waits in its event loop, so the event is recorded while
    // the client is busy. The held reply goes out only on release(), which lets post() return.
    QTimer::singleShot(0, [&] {
        Log_Event(*t, Event::OptionsChosen);
        slow.release();
    });
    client->post(slow.url("/get_items.php"), "&uid=1");

    // One entry is a time stamp line and a number line ended by a semicolon. Events 1, 2 and 33
    // stand in the order they were recorded, with equal stamps because the test clock does not
    // move.
    EXPECT_EQ(readAll(journalPath()), "20260228130405678\r\n1;\r\n20260228130405678\r\n2;\r\n"
                                      "20260228130405678\r\n33;\r\n");
    EXPECT_TRUE(t.dialogs->shown().empty());
}

TEST_F(LogDeliveryTest, TheJournalUploadJoinsTheLinesAndDeletesTheFile)
{
    writeFile(journalPath(), "20260228130405678\r\n3;\r\n20260228130406001\r\n7;\r\n");
    EXPECT_TRUE(UploadEvents_db(*t));
    EXPECT_FALSE(QFile::exists(journalPath()));
    const QString shown = service.show("rose");
    // The four journal lines become two events: each stamp is paired with the number on the line
    // after it.
    EXPECT_TRUE(shown.contains("events: 2\n  20260228130405678 3 (journal)\n  20260228130406001 7 (journal)"))
        << shown.toStdString();
    EXPECT_EQ(t->status.text(StatusBarTexts::CurrentJob), "");
}

// An event recorded while the journal upload waits for its reply (the agent, or this program's own
// event loop) is never deleted unsent; the sent events are deleted only when the service took them.
TEST_F(LogDeliveryTest, TheJournalKeepsEveryEventUnlessTheServiceTookIt)
{
    const QByteArray sent = "20260228130405678\r\n3;\r\n20260228130406001\r\n7;\r\n";
    const QByteArray during = "20260228130405678\r\n33;\r\n";
    const struct {
        const char* what;
        QByteArray reply;
        bool accepted;
        size_t messages;
    } cases[] = {
        {"accepted", RawHttpServer::reply(200, "OK", "success"), true, 0},
        {"refused", RawHttpServer::reply(200, "OK", "error\r\nno such user"), false, 0},
        {"failed", RawHttpServer::reply(500, "Internal Server Error", ""), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(journalPath(), sent);
        t.dialogs->clear();
        // Hides the fixture's service inside the loop. Each case has its own server, hence the new
        // base URL below.
        RawHttpServer service;
        service.queueReply(c.reply, RawHttpServer::Timing::HoldUntilReleased);
        t->settings.ServiceBaseUrl = service.url("/");
        QTimer::singleShot(0, [&] {
            // Waits until the upload has reached the server, so the event is certain to arrive
            // after the journal was taken for sending.
            ASSERT_TRUE(service.waitForRequests(1));
            Log_Event(*t, Event::OptionsChosen);  // the client is busy: journaled
            service.release();
        });
        EXPECT_EQ(UploadEvents_db(*t), c.accepted);
        // Accepted leaves just event 33. Otherwise the journal reads 3, 7, 33: the unsent events
        // return ahead of the newer one.
        EXPECT_EQ(readAll(journalPath()), c.accepted ? during : sent + during);
        // Whatever the outcome, no file with the .sending suffix may remain beside the journal.
        EXPECT_FALSE(QFile::exists(journalPath() + ".sending"));
        EXPECT_EQ(t.dialogs->shown().size(), c.messages);
    }
}

TEST_F(LogDeliveryTest, TheLogUploadSendsAmpersandsAsDashes)
{
    LogIt(*t, "save_order.php failed: a&b; c");
    EXPECT_TRUE(UploadLog_db(*t));
    EXPECT_FALSE(QFile::exists(logPath()));
    const QString shown = service.show("rose");
    // Both the ampersand and the inner semicolon arrive as dashes, so "a&b; c" becomes "a-b- c".
    // The last semicolon is the end mark of the entry.
    EXPECT_TRUE(shown.contains("20260228130405678save_order.php failed: a-b- c;")) << shown.toStdString();
}

TEST_F(LogDeliveryTest, AMegabyteOfLogReachesTheService)
{
    QByteArray log;
    // Stops at the first entry that brings the log to 1048576 bytes; the running number makes
    // every entry different.
    for (int i = 0; log.size() < 1024 * 1024; ++i)
        log += "20260228130405678\r\nentry " + QByteArray::number(i) + " of a long day at the funeral home;\r\n";
    writeFile(logPath(), log);

    EXPECT_TRUE(UploadLog_db(*t));
    EXPECT_TRUE(t.dialogs->shown().empty()) << t.dialogs->texts().join("|").toStdString();
    EXPECT_FALSE(QFile::exists(logPath()));
    const QString shown = service.show("rose");
    // Twenty bytes cover the whole number: the last entry gives "entry 15816 of a lon". Finding it
    // at the service shows that the end of the log was not cut off.
    const QByteArray lastEntry = log.mid(log.lastIndexOf("entry "), 20);
    EXPECT_TRUE(shown.contains(QString::fromLatin1(lastEntry))) << lastEntry.toStdString();
}

TEST_F(LogDeliveryTest, NothingToSendOrNotLoggedIn)
{
    EXPECT_FALSE(UploadEvents_db(*t)) << "no journal";
    writeFile(journalPath(), "");
    // An absent journal gives false, but an empty one gives true and stays on disk.
    EXPECT_TRUE(UploadEvents_db(*t)) << "an empty journal is left alone";
    EXPECT_TRUE(QFile::exists(journalPath()));

    writeFile(logPath(), "20260228130405678\r\nx;\r\n");
    // The log has an entry to send, so the missing user id alone stops the upload, and the file
    // must survive.
    t->session.UserId = 0;
    EXPECT_FALSE(UploadLog_db(*t));
    EXPECT_TRUE(QFile::exists(logPath()));
}

TEST_F(LogDeliveryTest, AFailedLogUploadIsReportedAndStartsANewLog)
{
    writeFile(logPath(), "20260228130405678\r\nold entry;\r\n");
    // Nothing listens on this port, so the post fails without an HTTP status and is reported as 0.
    t->settings.ServiceBaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(RawHttpServer::closedPort());

    EXPECT_FALSE(UploadLog_db(*t));

    ASSERT_EQ(t.dialogs->shown().size(), 1u);
    const QString message = t.dialogs->shown().front().text;
    // Only the start and end are compared, because the text between them is the transport error.
    EXPECT_TRUE(message.startsWith("Login to Vellora Online failed!\r\nConnection could not be establshed!\r\n"
                                   "Please check your internet connection!\r\n"))
        << message.toStdString();
    // The trailing space stands before the reason phrase, which is empty when no reply came.
    EXPECT_TRUE(message.endsWith("\r\nFailed : 0 ")) << message.toStdString();
    const QByteArray log = readAll(logPath());
    // The old entry is gone although the upload failed; the log now begins with the stamp of the
    // failure's own entry.
    EXPECT_FALSE(log.contains("old entry"));
    EXPECT_TRUE(log.startsWith("20260228130405678\r\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\r\nFailed : 0 ;\r\n")) << log.toStdString();
}

TEST_F(LogDeliveryTest, TheAgentDeliversWithoutAnAccountIdCheckAndLogsFailures)
{
    t->policy = ProgramPolicy::agent();
    t->settings.ServiceBaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(RawHttpServer::closedPort());
    Log_Event(*t, Event::DvdDownloaded);
    // Under the agent policy a failed delivery opens no dialog: the event goes to the journal and
    // the failure to the log.
    EXPECT_TRUE(t.dialogs->shown().empty());
    EXPECT_EQ(readAll(journalPath()), "20260228130405678\r\n26;\r\n");
    EXPECT_TRUE(readAll(logPath()).contains("Failed : 0 ;")) << readAll(logPath()).toStdString();
}

} // namespace
