#pragma once

#include "form_body.h"
#include "http_result.h"

#include <QString>
#include <QStringList>

namespace vl {

struct AppContext;

// How one service script is called: its name, the job text shown in the third status panel while
// it runs, its precondition and which of the protocol's messages it shows.
struct ScriptCall {
    QString script;               // e.g. "upload_user_events2.php"
    QString jobText;              // empty = nothing shown while it runs (the panel is cleared after, as always)
    bool needsUserId = false;     // returns Skipped without a word unless UserId > 0
    bool needsIdleClient = false; // returns Skipped without a word when the main client is busy
    bool showNotAccepted = true;  // the not-accepted message on an empty or non-"success" reply
    bool reportFailure = true;    // the connection-failure message and a log entry on a failed post
};

enum class RequestOutcome { Accepted, NotAccepted, Failed, Skipped };

struct ServiceReply {
    RequestOutcome outcome = RequestOutcome::Skipped;
    QStringList lines;  // every reply line, line 0 included
    HttpResult http;    // the raw result, for callers that report failures themselves

    bool accepted() const { return outcome == RequestOutcome::Accepted; }
};

// The body's identity fields: "&uid=" + UserId + "&p=" + UserPassword.
FormBody identityBody(const AppContext& ctx);

// "Login to <site> failed!" CR LF "Connection could not be establshed!" CR LF
// "Please check your internet connection!"
QString notAcceptedMessage(const QString& siteName);
// The not-accepted message + CR LF + error text + CR LF + "Failed : " + status + " " + reason.
QString connectionFailureMessage(const QString& siteName, const HttpResult& failure);
// What the activity log gets for a failed post: error text + CR LF + "Failed : " + status + " " + reason.
QString failureLogText(const HttpResult& failure);
// Shows the connection-failure message for `failure` and writes its log entry; a request aborted
// because the program is closing is only logged.
void reportConnectionFailure(AppContext& ctx, const HttpResult& failure);

// One request on the main client (ctx.httpClient) to ServiceBaseUrl + script: checks the
// precondition, shows the job text and the hourglass, posts, splits the reply, shows the messages
// the call asks for, logs a failed post, and clears the job text and cursor in every case.
ServiceReply runServiceRequest(AppContext& ctx, const ScriptCall& call, const FormBody& body);

} // namespace vl
