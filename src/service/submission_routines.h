#pragma once

#include <QString>
#include <QStringList>

namespace vl {

struct AppContext;
struct TributeSubmission;

// The service calls of a project submission. Each shows the connection-failure message and logs
// when the service cannot be reached.

// save_project2.php: registers the project. On success the service's number for it (reply line 2)
// goes to `currentProjectId`; otherwise it is left alone. Shows the not-accepted message. A number
// below 1 is no registration: logged, false.
bool SaveProject_db(AppContext& ctx, const TributeSubmission& tribute, qint64& currentProjectId);
// save_project_files2.php: the project file list (relative paths, "/" separators).
bool SaveProjectFiles_db(AppContext& ctx, qint64 currentProjectId, const QString& projectFiles);
// save_project_themes2.php: the chosen themes' numbers, each followed by ";".
bool SaveProjectThemes_db(AppContext& ctx, qint64 currentProjectId, const QString& projectThemes);

// ClientAgreement.php: appends every reply line, line 0 included, without any test; false always.
bool GetClientAgreement_db(AppContext& ctx, QStringList& lines);
// send_mail4.php: the summary mail to the account's notification addresses, from and reply-to
// `contactEmails`. False without a message when the service does not answer "success".
bool SendMail_db(AppContext& ctx, const TributeSubmission& tribute, const QString& contactEmails);

} // namespace vl
