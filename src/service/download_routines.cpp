/*
 * Fetches file lists from the service and reports finished downloads back to it. Each routine
 * builds a call with endpointCall, sends the identity fields through runEndpoint and returns false
 * unless the reply is accepted. The list routines parse the count line before touching the
 * caller's list, so a false return leaves that list as it was.
 */
#include "download_routines.h"

#include "endpoint_call.h"

#include "base/app_context.h"

namespace vl {

namespace {

// Positions are zero-based: in a reply of four lines, the second is the count and the last two are
// entries.
constexpr qsizetype kCountLine = 1;
constexpr qsizetype kFirstEntryLine = 2;

// Reads the count line of an accepted list reply; a missing or malformed one is reported as a
// failed request.
std::optional<qint64> listCount(AppContext& ctx, const ScriptCall& call, const ServiceReply& reply)
{
    const std::optional<qint64> count = replyNumber(reply.lines, kCountLine);
    if (!count) reportMalformedNumber(ctx, call, reply, kCountLine);
    return count;
}

bool getAgentList(AppContext& ctx, const QString& script, QStringList& lines)
{
    const ScriptCall call = endpointCall(ctx, script, QString());
    const ServiceReply reply = runEndpoint(ctx, call, identityBody(ctx));
    if (!reply.accepted()) return false;
    const std::optional<qint64> count = listCount(ctx, call, reply);
    if (!count) return false;
    // The count is not compared with the lines that follow it.
    if (*count != 0) appendLinesFrom(lines, reply.lines, kFirstEntryLine);
    // A count of 0 also ends in true, so the caller learns of an empty result from the list, not
    // from the return value.
    return true;
}

} // namespace

bool GetUserProjects_db(AppContext& ctx, QStringList& lines)
{
    const ScriptCall call =
        endpointCall(ctx, QStringLiteral("get_user_projects2.php"), QStringLiteral("loading projects list"));
    const ServiceReply reply = runEndpoint(ctx, call, identityBody(ctx));
    if (!reply.accepted()) return false;
    const std::optional<qint64> count = listCount(ctx, call, reply);
    if (!count) return false;
    // Returning here means that lines following a zero count are ignored. A context without
    // dialogs skips the notice but still gets true.
    if (*count == 0) {
        if (ctx.dialogs) ctx.dialogs->info(QStringLiteral("You have no projects ready for download!"));
        return true;
    }
    appendLinesFrom(lines, reply.lines, kFirstEntryLine);
    return true;
}

bool SaveProjectDownload_db(AppContext& ctx, qint64 projectId, qint64 fileId, int isVideo, int isCaseCover)
{
    // The fields follow the identity fields in the order added. The braces widen the int flags to
    // the qint64 overload of add.
    FormBody body = identityBody(ctx);
    body.add(QStringLiteral("project_id"), projectId)
        .add(QStringLiteral("file_id"), fileId)
        .add(QStringLiteral("is_video"), qint64{isVideo})
        .add(QStringLiteral("is_casecover"), qint64{isCaseCover});
    const ScriptCall call = endpointCall(ctx, QStringLiteral("save_project_download.php"),
                                         QStringLiteral("saving project download info"));
    return runEndpoint(ctx, call, body).accepted();
}

bool GetUser_Projects_Files_for_Dload_db(AppContext& ctx, QStringList& lines)
{
    return getAgentList(ctx, QStringLiteral("get_user_projects_files_for_dload.php"), lines);
}

bool GetUser_Projects_Files_for_Dload_All_db(AppContext& ctx, QStringList& lines)
{
    return getAgentList(ctx, QStringLiteral("get_user_projects_files_for_dload_all.php"), lines);
}

} // namespace vl
