/*
 * Registers a finished project with the service, attaches its file and theme lists to it and sends
 * the summary mail. Each call builds its body on the same identity fields and goes through
 * runEndpoint, which returns the outcome and the reply lines. SaveProject_db has to succeed first,
 * because the two list calls need the project number it obtains. Fetching the client agreement
 * stands apart from this sequence and needs no project.
 */
#include "submission_routines.h"

#include "endpoint_call.h"
#include "mail_text.h"
#include "memo_text.h"
#include "stamp_fields.h"
#include "tribute_submission.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/stamps.h"

namespace vl {

namespace {

constexpr qsizetype kNewProjectIdLine = 2;

// Fields the service reads as plain text get no "&" from a typed name or a file name.
QString withoutAmpersands(QString text)
{
    // Each "&" becomes one space and the spaces around it stay, so "Tom & Ann" turns into "Tom",
    // three spaces and "Ann".
    text.replace(QLatin1Char('&'), QLatin1Char(' '));
    return text;
}

bool saveProjectList(AppContext& ctx, const QString& script, qint64 projectId, const QString& field,
                     const QString& value)
{
    FormBody body = identityBody(ctx);
    body.add(QStringLiteral("project_id"), projectId).add(field, withoutAmpersands(value));
    return runEndpoint(ctx, endpointCall(ctx, script, QStringLiteral("saving project info")), body).accepted();
}

} // namespace

bool SaveProject_db(AppContext& ctx, const TributeSubmission& tribute, qint64& currentProjectId)
{
    FormBody body = identityBody(ctx);
    // The finish stamp is the moment of this call, so a repeated submission sends a later one. For
    // the visit, list position 13 ("2:00 PM") on 5 March 2024 gives hour 14 and the stamp
    // 20240305140000000.
    body.add(QStringLiteral("ftp_dir"), tribute.ftpDir)
        .add(QStringLiteral("date_started"), stampOf(tribute.projectStarted))
        .add(QStringLiteral("date_finished"), currentStamp(*ctx.clock))
        .add(QStringLiteral("deceased_name"), withoutAmpersands(tribute.name))
        .add(QStringLiteral("birth_date"), dateStamp(tribute.birthDate))
        .add(QStringLiteral("death_date"), dateStamp(tribute.deathDate))
        .add(QStringLiteral("visit_date"), visitStamp(tribute.visitDate, tribute.visitTimeIndex))
        .add(QStringLiteral("family_member"), withoutAmpersands(tribute.submitter))
        .add(QStringLiteral("user_comment"), userCommentText(tribute.requests));

    const ScriptCall call = endpointCall(ctx, QStringLiteral("save_project2.php"), QStringLiteral("saving project"));
    const ServiceReply reply = runEndpoint(ctx, call, body);
    if (!reply.accepted()) return false;
    // A reply can say "success" and still hold no readable number, so this case gets its own
    // report.
    const std::optional<qint64> projectId = replyNumber(reply.lines, kNewProjectIdLine);
    if (!projectId) {
        reportMalformedNumber(ctx, call, reply, kNewProjectIdLine);
        return false;
    }
    // The service numbers projects from 1: any other number registers nothing the files could go to.
    if (*projectId < 1) {
        LogIt(ctx, call.script + QStringLiteral(" answered the project id ") + QString::number(*projectId));
        return false;
    }
    currentProjectId = *projectId;
    return true;
}

bool SaveProjectFiles_db(AppContext& ctx, qint64 currentProjectId, const QString& projectFiles)
{
    return saveProjectList(ctx, QStringLiteral("save_project_files2.php"), currentProjectId, QStringLiteral("files"),
                           projectFiles);
}

bool SaveProjectThemes_db(AppContext& ctx, qint64 currentProjectId, const QString& projectThemes)
{
    return saveProjectList(ctx, QStringLiteral("save_project_themes2.php"), currentProjectId,
                           QStringLiteral("themes"), projectThemes);
}

bool GetClientAgreement_db(AppContext& ctx, QStringList& lines)
{
    ScriptCall call = endpointCall(ctx, QStringLiteral("ClientAgreement.php"), QString());
    call.showNotAccepted = false;
    const ServiceReply reply = runEndpoint(ctx, call, identityBody(ctx));
    // Since the return value is the same in every case, the caller has to judge by `lines`;
    // entries it already held stay in front of the new ones.
    lines.append(reply.lines);
    return false;
}

bool SendMail_db(AppContext& ctx, const TributeSubmission& tribute, const QString& contactEmails)
{
    FormBody body = identityBody(ctx);
    // The subject takes the name as typed, without replacing "&": the home "Hill" and the name
    // "Tom & Ann" give "Hill (Tom & Ann)".
    body.add(QStringLiteral("to"), mailRecipients(ctx.session.NotifyAddresses))
        .add(QStringLiteral("subject"), ctx.settings.FuneralHomeName + QStringLiteral(" (") + tribute.name +
                                            QLatin1Char(')'))
        .add(QStringLiteral("from"), contactEmails)
        .add(QStringLiteral("replyto"), contactEmails)
        .add(QStringLiteral("mail_content"), summaryMailText(tribute, ctx.settings, QLocale::system()));

    ScriptCall call = endpointCall(ctx, QStringLiteral("send_mail4.php"), QString());
    call.showNotAccepted = false;
    return runEndpoint(ctx, call, body).accepted();
}

} // namespace vl
