/*
 * Posts a bug report's title and two file names as one form and reduces the service's reply to
 * accepted or not.
 */
#include "bug_report_routine.h"

#include "endpoint_call.h"

namespace vl {

bool UploadBugReport_db(AppContext& ctx, const QString& title, const QString& descriptionFile,
                        const QString& screenshotFile)
{
    ScriptCall call =
        endpointCall(ctx, QStringLiteral("upload_bug_report.php"), QStringLiteral("uploading bug report"));
    call.needsUserId = true;
    call.showNotAccepted = false;
    // The identity fields come first; the report's own fields are appended to the same body.
    FormBody body = identityBody(ctx);
    body.add(QStringLiteral("title"), title)
        .add(QStringLiteral("desc_file"), descriptionFile)
        .add(QStringLiteral("screenshot_file"), screenshotFile);
    return runEndpoint(ctx, call, body).accepted();
}

} // namespace vl
