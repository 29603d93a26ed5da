/*
 * Posts one script call to the service and sorts the result into failed, not accepted or accepted.
 * runServiceRequest tests the preconditions, shows the job text and busy cursor while it works,
 * posts the form and then reads the reply lines. The functions before it supply the identity
 * fields and the texts for the user and the log. When a precondition fails, nothing is sent, shown
 * or logged.
 */
#include "service_request.h"

#include "http_channel.h"
#include "reply_lines.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/busy_cursor.h"

namespace vl {

namespace {

const QString kMessageLineBreak = QStringLiteral("\r\n");

QString failedLine(const HttpResult& failure)
{
    return QStringLiteral("Failed : ") + QString::number(failure.statusCode) + QLatin1Char(' ') +
           failure.reasonPhrase;
}

bool preconditionHolds(const AppContext& ctx, const ScriptCall& call)
{
    // This test has to come first, since the idle test below uses the client.
    if (!ctx.httpClient) return false;
    if (call.needsUserId && ctx.session.UserId <= 0) return false;
    if (call.needsIdleClient && ctx.httpClient->busy()) return false;
    return true;
}

// The job panel and the hourglass are put back however the request ends, a throwing LogIt included.
class RequestIndicators {
public:
    RequestIndicators(AppContext& ctx, const QString& jobText) : m_ctx(ctx), m_busy(ctx)
    {
        // An empty job text leaves the panel alone at this point, but the destructor clears it all
        // the same.
        if (!jobText.isEmpty()) m_ctx.status.set(StatusBarTexts::CurrentJob, jobText);
    }
    ~RequestIndicators() { m_ctx.status.set(StatusBarTexts::CurrentJob, QString()); }
    RequestIndicators(const RequestIndicators&) = delete;
    RequestIndicators& operator=(const RequestIndicators&) = delete;

private:
    AppContext& m_ctx;
    BusyCursor m_busy;
};

void showInfo(AppContext& ctx, const QString& text)
{
    if (ctx.dialogs) ctx.dialogs->info(text);
}

} // namespace

FormBody identityBody(const AppContext& ctx)
{
    FormBody body;
    // The session is read at the time of the call, so user id and password must be stored there
    // before the body is built.
    body.add(QStringLiteral("uid"), qint64{ctx.session.UserId}).add(QStringLiteral("p"), ctx.session.UserPassword);
    return body;
}

QString notAcceptedMessage(const QString& siteName)
{
    return QStringLiteral("Login to ") + siteName + QStringLiteral(" failed!") + kMessageLineBreak +
           QStringLiteral("Connection could not be establshed!") + kMessageLineBreak +
           QStringLiteral("Please check your internet connection!");
}

QString connectionFailureMessage(const QString& siteName, const HttpResult& failure)
{
    return notAcceptedMessage(siteName) + kMessageLineBreak + failure.errorText + kMessageLineBreak + failedLine(failure);
}

QString failureLogText(const HttpResult& failure)
{
    return failure.errorText + kMessageLineBreak + failedLine(failure);
}

void reportConnectionFailure(AppContext& ctx, const HttpResult& failure)
{
    // A request the closing program aborted is no connection failure: the user is leaving.
    if (!failure.aborted) showInfo(ctx, connectionFailureMessage(ctx.settings.ServiceSiteName, failure));
    // An aborted request is still logged, though the user sees no message.
    LogIt(ctx, failureLogText(failure));
}

ServiceReply runServiceRequest(AppContext& ctx, const ScriptCall& call, const FormBody& body)
{
    ServiceReply reply;
    if (!preconditionHolds(ctx, call)) return reply;

    // The object lives until the function returns, so job text and cursor are still set while a
    // message from below is shown.
    const RequestIndicators indicators(ctx, call.jobText);
    // Keep the client alive for the whole request even if the context drops it meanwhile.
    const std::shared_ptr<HttpChannel> client = ctx.httpClient;
    // Base address and script name are joined with nothing between them, so any slash needed must
    // be part of one of them.
    reply.http = client->post(ctx.settings.ServiceBaseUrl + call.script, body.bytes());

    if (!reply.http.ok) {
        // The lines stay empty on this path; callers find the cause in reply.http.
        reply.outcome = RequestOutcome::Failed;
        if (call.reportFailure) reportConnectionFailure(ctx, reply.http);
        return reply;
    }

    reply.lines = splitReplyLines(reply.http.body);
    if (isAccepted(reply.lines)) {
        reply.outcome = RequestOutcome::Accepted;
    } else {
        reply.outcome = RequestOutcome::NotAccepted;
        // A refusal is shown only if the call asks for it, and it is not logged here.
        if (call.showNotAccepted) showInfo(ctx, notAcceptedMessage(ctx.settings.ServiceSiteName));
    }
    return reply;
}

} // namespace vl
