/*
 * Exercises runServiceRequest from the call description to its outcome: Accepted, NotAccepted,
 * Failed or Skipped. The fixture points the context at a raw server, which answers with queued
 * replies and keeps the requests it received. Job panel and cursor changes are collected through
 * callbacks, and dialogs and the log file are read afterwards, so a test can check what the user
 * sees as well as what is returned. A reply has to be queued before the request starts, since the
 * call returns only when the exchange is over.
 */
#include "support/raw_http_server.h"
#include "support/test_context.h"

#include "base/app_context.h"
#include "service/http_client.h"
#include "service/service_request.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::ParsedRequest;
using test::RawHttpServer;

// The whole dialog text for a refused reply. A failed post shows the same text followed by the
// error text and a "Failed : " line.
const QString kNotAccepted = QStringLiteral(
    "Login to Vellora Online failed!\r\nConnection could not be establshed!\r\nPlease check your internet connection!");

class ServiceRequestTest : public ::testing::Test {
protected:
    // Members are already constructed when this body runs, so server.url() and ctx can be used
    // here. The trailing slash of /svc/ matters, as the script name is appended straight after it.
    ServiceRequestTest()
    {
        ctx.settings.ServiceSiteName = QStringLiteral("Vellora Online");
        ctx.settings.ServiceBaseUrl = server.url(QStringLiteral("/svc/"));
        ctx.session.UserId = 7;
        ctx.session.UserPassword = QStringLiteral("pw&1");
        ctx.httpClient = std::make_shared<HttpClient>(QStringLiteral("HttpCli1"));
        // Records a change as "panel:text". The job panel is number 2, so "2:" means that it was
        // cleared.
        ctx.status.changed = [this](StatusBarTexts::Panel panel, const QString& text) {
            panelChanges << QStringLiteral("%1:%2").arg(int(panel)).arg(text);
        };
        ctx.window.setBusyCursor = [this](bool busy) { cursorChanges << busy; };
    }

    // Sets just the script and job text. All other flags keep their defaults, under which refusals
    // and failures are shown and failures are logged.
    ScriptCall call(const QString& script, const QString& jobText = {}) const
    {
        ScriptCall c;
        c.script = script;
        c.jobText = jobText;
        return c;
    }

    QByteArray logContents() const
    {
        QFile log(env.appDir() + QStringLiteral("log.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    // The log holds exactly one entry, for this failure (the test clock stands still).
    void expectOneLogEntryFor(const HttpResult& failure) const
    {
        const QString message = failure.errorText + QStringLiteral("\r\nFailed : ") +
                                QString::number(failure.statusCode) + QLatin1Char(' ') + failure.reasonPhrase;
        // Comparing the whole file also catches a second entry. Semicolons in the message turn
        // into dashes because a semicolon ends an entry; replace() works in place, hence the copy
        // of message.
        EXPECT_EQ(QString::fromUtf8(logContents()),
                  QStringLiteral("20260228130405678\r\n") + QString(message).replace(QLatin1Char(';'), QLatin1Char('-')) +
                      QStringLiteral(";\r\n"));
    }

    test::TestEnv env;
    RawHttpServer server;
    // Needs env, and ctx and dialogs below are taken from it, so this order of declaration must be
    // kept. Neither of those two owns what it refers to.
    test::TestContext context{env};
    AppContext& ctx = *context;
    test::ScriptedDialogs* dialogs = context.dialogs;
    QStringList panelChanges;
    QList<bool> cursorChanges;
};

TEST_F(ServiceRequestTest, AcceptedReplyShowsJobAndHourglassOnlyWhileItRuns)
{
    server.queueReply(RawHttpServer::reply(200, "OK", "success\r\ntheme 1\r\ntheme 2\r\n"));

    const ServiceReply reply = runServiceRequest(
        ctx, call(QStringLiteral("get_themes2.php"), QStringLiteral("loading themes list")), identityBody(ctx));

    EXPECT_EQ(reply.outcome, RequestOutcome::Accepted);
    EXPECT_EQ(reply.lines, QStringList({"success", "theme 1", "theme 2"}));
    const ParsedRequest request = ParsedRequest::parse(server.requests().first());
    EXPECT_EQ(request.requestLine, "POST /svc/get_themes2.php HTTP/1.0");
    // The ampersand in the password "pw&1" has to be encoded as %26, or it would start a new
    // field.
    EXPECT_EQ(request.body, "&uid=7&p=pw%261");
    EXPECT_EQ(panelChanges, QStringList({"2:loading themes list", "2:"}));
    // The cursor is set busy once and released once; an unbalanced pair would show up as a longer
    // or shorter list.
    EXPECT_EQ(cursorChanges, QList<bool>({true, false}));
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_TRUE(logContents().isEmpty());
}

TEST_F(ServiceRequestTest, SuccessWithNoMoreLinesIsAccepted)
{
    server.queueReply(RawHttpServer::reply(200, "OK", "success"));
    const ServiceReply reply = runServiceRequest(ctx, call(QStringLiteral("send_mail4.php")), identityBody(ctx));
    EXPECT_EQ(reply.outcome, RequestOutcome::Accepted);
    EXPECT_EQ(reply.lines, QStringList({"success"}));
    // No job text to show, but the panel is cleared after the request as after every other one.
    EXPECT_EQ(panelChanges, QStringList({"2:"}));
}

TEST_F(ServiceRequestTest, NotAcceptedReplyShowsTheMessageWhenTheScriptReportsIt)
{
    struct Case {
        int status;
        QByteArray reason;
        QByteArray body;
        bool showNotAccepted;
    };
    // Any answer that is not a plain success ends here, including "success" with a trailing space,
    // an empty body and the statuses 401 and 407. The last case turns the message off, yet the
    // outcome stays NotAccepted.
    const Case cases[] = {
        {200, "OK", "success \r\n1", true},
        {200, "OK", "Success", true},
        {200, "OK", "", true},
        {401, "Unauthorized", "Unauthorized", true},  // a challenge is an answer, not a failed post
        {407, "Proxy Authentication Required", "", true},
        {200, "OK", "error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // The dialogs list is shared by all cases, so an earlier message would otherwise be
        // counted again.
        dialogs->clear();
        server.queueReply(RawHttpServer::reply(c.status, c.reason, c.body));
        ScriptCall script = call(QStringLiteral("get_items.php"), QStringLiteral("loading items list"));
        script.showNotAccepted = c.showNotAccepted;

        const ServiceReply reply = runServiceRequest(ctx, script, identityBody(ctx));

        EXPECT_EQ(reply.outcome, RequestOutcome::NotAccepted);
        EXPECT_EQ(dialogs->texts(), c.showNotAccepted ? QStringList{kNotAccepted} : QStringList{});
    }
    // A refusal is not a failed post, so none of the cases may have written to the log.
    EXPECT_TRUE(logContents().isEmpty());
    EXPECT_EQ(ctx.status.text(StatusBarTexts::CurrentJob), QString());
}

TEST_F(ServiceRequestTest, FailedPostShowsTheConnectionFailureAndLogsItOnce)
{
    struct Case {
        QString baseUrl;
        QByteArray reply;
        QString expectedTail;  // after the not-accepted text; empty: a transport error, whose text is libcurl's
    };
    // Two ways to fail: an answer with status 500, and no connection at all. For the 500 reply the
    // reason appears twice, once as the error text and once after the status number.
    const Case cases[] = {
        {server.url(QStringLiteral("/svc/")), RawHttpServer::reply(500, "Internal Server Error", "oops"),
         QStringLiteral("\r\nInternal Server Error\r\nFailed : 500 Internal Server Error")},
        {QStringLiteral("http://127.0.0.1:%1/svc/").arg(RawHttpServer::closedPort()), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseUrl.toStdString());
        // The log is compared as a whole file later, so the entry of the previous case has to go
        // first.
        QFile::remove(env.appDir() + QStringLiteral("log.log"));
        dialogs->clear();
        panelChanges.clear();
        cursorChanges.clear();
        ctx.settings.ServiceBaseUrl = c.baseUrl;
        // The closed port case queues nothing, as its request never reaches this server.
        if (!c.reply.isEmpty()) server.queueReply(c.reply);

        const ServiceReply reply = runServiceRequest(
            ctx, call(QStringLiteral("get_user_projects2.php"), QStringLiteral("loading projects list")),
            identityBody(ctx));

        EXPECT_EQ(reply.outcome, RequestOutcome::Failed);
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown().front().kind, QStringLiteral("info"));
        // Without a connection the wording is not fixed, so the expected tail is built from the
        // error the reply carries, with status 0 and an empty reason. The check that errorText is
        // not empty keeps this comparison meaningful.
        const QString expectedTail = !c.expectedTail.isEmpty()
                                         ? c.expectedTail
                                         : QStringLiteral("\r\n") + reply.http.errorText + QStringLiteral("\r\nFailed : 0 ");
        EXPECT_FALSE(reply.http.errorText.isEmpty());
        EXPECT_EQ(dialogs->shown().front().text, kNotAccepted + expectedTail);
        expectOneLogEntryFor(reply.http);
        EXPECT_EQ(panelChanges, QStringList({"2:loading projects list", "2:"}));
        EXPECT_EQ(cursorChanges, QList<bool>({true, false}));
    }
}

TEST_F(ServiceRequestTest, SilentScriptShowsAndLogsNothingOnFailure)
{
    ctx.settings.ServiceBaseUrl = QStringLiteral("http://127.0.0.1:%1/svc/").arg(RawHttpServer::closedPort());
    ScriptCall silent = call(QStringLiteral("upload_user_single_event.php"));
    // The two flags are separate: this one governs refused replies, reportFailure governs failed
    // posts. With both off the caller can still read the error from the reply.
    silent.showNotAccepted = false;
    silent.reportFailure = false;

    const ServiceReply reply = runServiceRequest(ctx, silent, identityBody(ctx));

    EXPECT_EQ(reply.outcome, RequestOutcome::Failed);
    EXPECT_FALSE(reply.http.errorText.isEmpty());
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_TRUE(logContents().isEmpty());
}

TEST_F(ServiceRequestTest, UnmetPreconditionSendsNothingAndShowsNothing)
{
    ScriptCall needsLogin = call(QStringLiteral("upload_user_log2.php"), QStringLiteral("uploading log file"));
    needsLogin.needsUserId = true;

    ctx.session.UserId = 0;
    EXPECT_EQ(runServiceRequest(ctx, needsLogin, identityBody(ctx)).outcome, RequestOutcome::Skipped);

    // The user id is restored before the client is dropped, so the second call can be skipped for
    // the missing client alone.
    ctx.session.UserId = 7;
    ctx.httpClient.reset();
    EXPECT_EQ(runServiceRequest(ctx, needsLogin, identityBody(ctx)).outcome, RequestOutcome::Skipped);

    EXPECT_TRUE(server.requests().isEmpty());
    // The call has a job text, so a request that got past the checks would have left a panel
    // change here.
    EXPECT_TRUE(panelChanges.isEmpty());
    EXPECT_TRUE(cursorChanges.isEmpty());
    EXPECT_TRUE(dialogs->shown().empty());
}

// Requests started from a timer while another one waits for its reply: one that needs an idle
// client is skipped, any other fails with the client's busy error.
TEST_F(ServiceRequestTest, RequestOnTheBusyClientIsSkippedOrFails)
{
    server.queueReply(RawHttpServer::reply(200, "OK", "success"), RawHttpServer::Timing::HoldUntilReleased);
    ServiceReply needingIdle;
    ServiceReply plain;
    // Runs inside the wait of the first request below. The captured replies outlive it because
    // that request cannot finish before release() is called at the end.
    QTimer::singleShot(0, [&] {
        ScriptCall event = call(QStringLiteral("upload_user_single_event.php"));
        event.needsUserId = true;
        event.needsIdleClient = true;
        event.showNotAccepted = false;
        event.reportFailure = false;
        needingIdle = runServiceRequest(ctx, event, identityBody(ctx));
        // Sets no needsIdleClient, so it goes on to the busy client and gets its error instead of
        // being skipped.
        plain = runServiceRequest(ctx, call(QStringLiteral("get_items.php")), identityBody(ctx));
        server.release();
    });

    const ServiceReply first = runServiceRequest(ctx, call(QStringLiteral("get_themes2.php")), identityBody(ctx));

    EXPECT_EQ(first.outcome, RequestOutcome::Accepted);
    EXPECT_EQ(needingIdle.outcome, RequestOutcome::Skipped);
    EXPECT_EQ(plain.outcome, RequestOutcome::Failed);
    // Exactly one dialog is expected, from the plain request. The skipped one and the accepted one
    // add nothing.
    EXPECT_EQ(dialogs->texts(),
              QStringList{kNotAccepted + QStringLiteral("\r\nHTTP component HttpCli1 is busy\r\nFailed : 0 ")});
    expectOneLogEntryFor(plain.http);
    // The busy client refuses on its own side: only the first request ever reached the server.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(ServiceMessages, IdentityBodyEncodesThePassword)
{
    test::TestEnv env;
    test::TestContext context(env);
    context->session.UserId = 12;
    context->session.UserPassword = QStringLiteral("a b&c");
    EXPECT_EQ(identityBody(*context).bytes(), "&uid=12&p=a+b%26c");
}

} // namespace
} // namespace vl
