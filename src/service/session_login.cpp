/*
 * Logs the user in to the service in two stages and keeps the session, the saved settings and the
 * login status text in step with the answer. LoginToService takes the credentials through a light
 * check on a second client; once that passes it saves the settings and runs the full login, which
 * posts to the same script on the main client and fills the session. Sending the funeral home's
 * details starts with that full login too, because the identity fields need the UserId it sets.
 * Both logins put the status text to "not logged in" before they post and change it only on
 * success.
 */
#include "session_login.h"

#include "form_client.h"
#include "login_reply.h"
#include "reply_lines.h"
#include "service_request.h"

#include "base/app_context.h"
#include "base/settings_store.h"

#include <optional>

namespace vl {

namespace {

const QString kLoginLineBreak = QStringLiteral("\r\n");
const QString kLoginScript = QStringLiteral("get_user_data2.php");
constexpr int kLoginCheckTimeoutMs = 40000;

// Shows and logs a failure the way a failed post is reported, with the request's own status line.
void reportFailure(AppContext& ctx, HttpResult failure, const std::optional<QString>& errorText = std::nullopt)
{
    // Only the error text is replaced, in this function's own copy; the HTTP status of the result
    // stays, so a reply that arrived but could not be read is reported with its real status.
    if (errorText) failure.errorText = *errorText;
    reportConnectionFailure(ctx, failure);
}

} // namespace

QString loggedInText(const QString& siteName, const QString& userName)
{
    return QStringLiteral("logged in ") + siteName + QStringLiteral(" as ") + userName;
}

QString notLoggedInText(const QString& siteName)
{
    return QStringLiteral("not logged in ") + siteName;
}

bool LoginToService(AppContext& ctx, bool showDialog)
{
    QString user = ctx.session.UserName;
    QString password = ctx.session.UserPassword;
    if (showDialog && ctx.window.loginDialog) ctx.window.loginDialog(user, password);
    ctx.session.UserName = user;
    ctx.session.UserPassword = password;

    // One empty field is not enough to stop here: a name without a password still goes to the
    // check. The settings are saved on this path, whereas a refused check returns without saving.
    if (user.isEmpty() && password.isEmpty()) {
        SaveSettings(ctx);
        return false;
    }
    if (!CheckLogin_db(ctx, user, password)) return false;
    SaveSettings(ctx);
    // The outcome does not change the return value, so a caller that needs the account must look
    // at session.UserId, which is 0 when this call fails.
    GetUserData_db(ctx);
    return true;
}

bool CheckLogin_db(AppContext& ctx, const QString& user, const QString& password)
{
    if (!ctx.loginClient) ctx.loginClient = std::make_shared<FormClient>();
    // The local shared pointer keeps the client alive until the request is done, even if
    // ctx.loginClient is reset meanwhile.
    const std::shared_ptr<FormClient> client = ctx.loginClient;
    client->setReadTimeoutMs(kLoginCheckTimeoutMs);
    ctx.status.set(StatusBarTexts::LoginState, notLoggedInText(ctx.settings.ServiceSiteName));

    const HttpResult result = client->postLines(ctx.settings.ServiceBaseUrl + kLoginScript,
                                                {QStringLiteral("&u=") + user, QStringLiteral("&p=") + password});
    if (!result.ok) {
        reportFailure(ctx, result);
        return false;
    }
    const QStringList lines = splitReplyLines(result.body);
    try {
        if (!isAccepted(lines) || integerLine(lines, 1) != 1) return false;
    } catch (const MalformedReply& malformed) {
        reportFailure(ctx, result, malformed.text);
        return false;
    }
    // The text takes the session's user name, not the `user` argument, so the caller must have
    // stored the name first, as LoginToService does.
    ctx.status.set(StatusBarTexts::LoginState, loggedInText(ctx.settings.ServiceSiteName, ctx.session.UserName));
    return true;
}

bool GetUserData_db(AppContext& ctx)
{
    ServiceSession& session = ctx.session;
    const QString& site = ctx.settings.ServiceSiteName;
    // Reset before anything can fail, so that each early return below leaves no account id behind.
    session.UserId = 0;
    session.clearAccountValues();
    LoadAccountValues(ctx);  // the stored values stay in force until a reply replaces them
    ctx.status.set(StatusBarTexts::LoginState, notLoggedInText(site));

    ScriptCall call;
    call.script = kLoginScript;
    call.jobText = QStringLiteral("connecting to ") + site;
    FormBody body;
    // identityBody would not do here, since it sends the UserId, which is still 0; the service
    // gets the user name instead.
    body.add(QStringLiteral("u"), session.UserName).add(QStringLiteral("p"), session.UserPassword);
    const ServiceReply reply = runServiceRequest(ctx, call, body);
    if (!reply.accepted()) return false;  // runServiceRequest has shown and logged what went wrong

    const QStringList& lines = reply.lines;
    try {
        if (integerLine(lines, 1) != 1) {
            if (ctx.dialogs)
                ctx.dialogs->info(QStringLiteral("Login to ") + site + QStringLiteral(" failed!") + kLoginLineBreak +
                                  QStringLiteral("Invalid user or password!"));
            return false;
        }
        // Values are taken in reply order; a reply cut short keeps what was taken before the cut.
        takeLoginRecords(session, lines);
    } catch (const MalformedReply& malformed) {
        // The uid comes first, so a reply cut further on has already set it: a login that failed
        // must not leave the program working as that account. What was taken stays in memory
        // only; nothing is saved.
        session.UserId = 0;
        reportFailure(ctx, reply.http, malformed.text);
        return false;
    }
    // Reached only when the whole reply could be read, so a cut reply does not overwrite the
    // stored values.
    SaveAccountValues(ctx);
    ctx.status.set(StatusBarTexts::LoginState, loggedInText(site, session.UserName));
    return true;
}

bool SaveUserData_db(AppContext& ctx)
{
    const QString& site = ctx.settings.ServiceSiteName;
    if (!GetUserData_db(ctx)) {
        if (ctx.dialogs)
            ctx.dialogs->info(QStringLiteral("Not connected to ") + site + QStringLiteral("!") + kLoginLineBreak +
                              QStringLiteral("Changes will be saved locally!"));
        return false;
    }

    const AppSettings& s = ctx.settings;
    ScriptCall call;
    call.script = QStringLiteral("save_user_data2.php");
    call.jobText = QStringLiteral("saving settings on ") + site;
    // The standard message is off because the NotAccepted case below has its own wording. A failed
    // post is still reported by runServiceRequest and gets no second message here.
    call.showNotAccepted = false;
    FormBody body = identityBody(ctx);
    body.add(QStringLiteral("name_of_funeral"), s.FuneralHomeName)
        .add(QStringLiteral("contact_name"), s.FuneralHomeContact)
        .add(QStringLiteral("email"), s.FuneralHomeEmail)
        .add(QStringLiteral("phone"), s.FuneralHomePhone)
        .add(QStringLiteral("address"), s.FuneralHomeAddress)
        .add(QStringLiteral("state"), s.FuneralHomeState)
        .add(QStringLiteral("city"), s.FuneralHomeCity)
        .add(QStringLiteral("zip"), s.FuneralHomeZip);
    const ServiceReply reply = runServiceRequest(ctx, call, body);
    if (reply.accepted()) return true;
    if (reply.outcome == RequestOutcome::NotAccepted && ctx.dialogs)
        ctx.dialogs->info(QStringLiteral("Connection ") + site + QStringLiteral(" could not be establshed!") +
                          kLoginLineBreak + QStringLiteral("Changes will be saved locally!"));
    return false;
}

} // namespace vl
