/*
 * Lets the same routine run in a quiet program or in one that shows messages, as
 * ctx.policy.quietRequests decides. endpointCall sets the flags, runEndpoint sends the request,
 * and the remaining functions take the reply lines apart.
 */
#include "endpoint_call.h"

#include "base/activity_log.h"
#include "base/app_context.h"

namespace vl {

ScriptCall endpointCall(const AppContext& ctx, const QString& script, const QString& jobText)
{
    ScriptCall call;
    call.script = script;
    call.jobText = jobText;
    if (ctx.policy.quietRequests) {
        call.needsIdleClient = true;
        call.showNotAccepted = false;
        call.reportFailure = false;  // runEndpoint logs it
    }
    return call;
}

ServiceReply runEndpoint(AppContext& ctx, const ScriptCall& call, const FormBody& body)
{
    ServiceReply reply = runServiceRequest(ctx, call, body);
    // Other outcomes are not logged; the caller reads them from the reply.
    if (ctx.policy.quietRequests && reply.outcome == RequestOutcome::Failed) LogIt(ctx, failureLogText(reply.http));
    return reply;
}

std::optional<qint64> replyNumber(const QStringList& lines, qsizetype index)
{
    // Only the upper bound is checked, so index must not be negative. An empty line or "12a"
    // clears ok and gives no number.
    if (index >= lines.size()) return std::nullopt;
    bool ok = false;
    const qint64 number = lines.at(index).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return number;
}

void reportMalformedNumber(AppContext& ctx, const ScriptCall& call, const ServiceReply& reply, qsizetype index)
{
    // Changes a copy, so the caller's reply stays intact. A missing line is quoted as ''.
    HttpResult failure = reply.http;
    const QString line = index < reply.lines.size() ? reply.lines.at(index) : QString();
    failure.errorText = QLatin1Char('\'') + line + QStringLiteral("' is not a valid integer value");
    if (ctx.policy.quietRequests) {
        LogIt(ctx, failureLogText(failure));
    } else if (call.reportFailure) {
        reportConnectionFailure(ctx, failure);
    }
}

void appendLinesFrom(QStringList& list, const QStringList& lines, qsizetype first)
{
    for (qsizetype i = first; i < lines.size(); ++i) list.append(lines.at(i));
}

} // namespace vl
