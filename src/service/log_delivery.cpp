#include "log_delivery.h"

#include "endpoint_call.h"
#include "http_channel.h"
#include "reply_lines.h"
#include "service_request.h"

#include "base/app_context.h"
#include "base/program_files.h"
#include "platform/shared_log_file.h"
#include "platform/vl_error.h"

#include <QFile>

namespace vl {

namespace {

// The file's lines joined with nothing between them, each "&" as "-" when asked.
QString joinedLines(const QString& path, bool dashForAmpersand)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString joined;
    for (QString line : splitReplyLines(file.readAll())) {
        if (dashForAmpersand) line.replace(QLatin1Char('&'), QLatin1Char('-'));
        joined += line;
    }
    return joined;
}

// What happens to a sent file when the service did not take it: the journal's events wait for the
// next start; the activity log is dropped after every attempt.
enum class AfterRefusal { PutBack, Drop };

// The copy taken aside goes back in front of the newer entries. Should that fail, it stays aside and
// the next upload puts it back first.
void putBackTakenCopy(const QString& aside, const QString& path)
{
    try {
        shared_log::putBack(aside, path);
    } catch (const VlError&) {
    }
}

// Sends a whole file once. The file is first taken aside, so that entries written while the post
// runs (the event loop keeps turning, and the agent writes the same files) start a new file instead
// of being deleted unsent. A failed post is reported after the sent copy is gone, so its log entry
// lands in the new log file.
bool uploadWholeFile(AppContext& ctx, const QString& path, const ScriptCall& call, bool dashForAmpersand,
                     AfterRefusal afterRefusal)
{
    if (ctx.session.UserId <= 0) return false;
    const QString aside = path + QStringLiteral(".sending");
    putBackTakenCopy(aside, path);  // left by a start that ended during its post
    if (!shared_log::takeAside(path, aside)) return false;
    const QString joined = joinedLines(aside, dashForAmpersand);
    if (joined.isEmpty()) {
        putBackTakenCopy(aside, path);
        return true;
    }

    FormBody body = identityBody(ctx);
    body.add(QStringLiteral("log_as_str"), joined);
    const ServiceReply reply = runServiceRequest(ctx, call, body);
    if (reply.accepted() || afterRefusal == AfterRefusal::Drop)
        QFile::remove(aside);
    else
        putBackTakenCopy(aside, path);
    if (reply.outcome == RequestOutcome::Failed) reportConnectionFailure(ctx, reply.http);
    return reply.accepted();
}

ScriptCall uploadCall(const QString& script, const QString& jobText)
{
    ScriptCall call;
    call.script = script;
    call.jobText = jobText;
    call.showNotAccepted = false;
    call.reportFailure = false;  // reported by uploadWholeFile after the file is gone
    return call;
}

} // namespace

bool Save_SingleEvent_db(AppContext& ctx, const QString& eventText)
{
    if (!ctx.httpClient || ctx.httpClient->busy()) return false;
    if (!ctx.policy.deliverWithoutLogin && ctx.session.UserId <= 0) return false;
    if (eventText.isEmpty()) return true;

    // The main program delivers silently; the agent's call logs a failed post.
    ScriptCall call = endpointCall(ctx, QStringLiteral("upload_user_single_event.php"), {});
    call.showNotAccepted = false;
    call.reportFailure = false;
    FormBody body = identityBody(ctx);
    body.add(QStringLiteral("log_as_str"), eventText);
    return runEndpoint(ctx, call, body).accepted();
}

bool UploadEvents_db(AppContext& ctx)
{
    return uploadWholeFile(ctx, journalFilePath(ctx),
                           uploadCall(QStringLiteral("upload_user_events2.php"), QStringLiteral("uploading events")),
                           false, AfterRefusal::PutBack);
}

bool UploadLog_db(AppContext& ctx)
{
    return uploadWholeFile(ctx, logFilePath(ctx),
                           uploadCall(QStringLiteral("upload_user_log2.php"), QStringLiteral("uploading log file")),
                           true, AfterRefusal::Drop);
}

void installEventDelivery(AppContext& ctx)
{
    ctx.deliverEvent = [&ctx](const QString& wireForm) { return Save_SingleEvent_db(ctx, wireForm); };
}

} // namespace vl
