#pragma once

#include <QStringList>

namespace vl {

struct AppContext;

// get_user_projects2.php: the completed files of the account, appended from reply line 2 on (groups
// of 12 lines). A count of 0 shows "You have no projects ready for download!" and appends nothing.
// True for every accepted reply.
bool GetUserProjects_db(AppContext& ctx, QStringList& lines);

// save_project_download.php: tells the service that a completed file was downloaded, so it leaves
// the waiting list. The main program and the agent both call it.
bool SaveProjectDownload_db(AppContext& ctx, qint64 projectId, qint64 fileId, int isVideo, int isCaseCover);

// The agent's waiting files (groups of 7 lines) and every downloadable file (groups of 6 lines):
// the lines after the count are appended when the count is not 0. Skipped while the client is
// busy; a failed request, or a count line that is missing or not a number, is logged; no message.
bool GetUser_Projects_Files_for_Dload_db(AppContext& ctx, QStringList& lines);
bool GetUser_Projects_Files_for_Dload_All_db(AppContext& ctx, QStringList& lines);

} // namespace vl
