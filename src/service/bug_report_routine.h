#pragma once

#include <QString>

namespace vl {

struct AppContext;

// upload_bug_report.php: the report's title and the names of the description and screen-capture
// files the caller has already put into the account's FTP space. Needs UserId > 0; no message on a
// reply other than "success".
bool UploadBugReport_db(AppContext& ctx, const QString& title, const QString& descriptionFile,
                        const QString& screenshotFile);

} // namespace vl
