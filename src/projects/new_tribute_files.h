#pragma once

#include <QString>
#include <QStringList>

namespace vl {

struct AppContext;

// File work of the New Tribute page. Copies replace a file of the same name.

// Copies `source` to `target`, replacing it only once the copy is complete (a failed copy leaves the
// target as it was). False when the copy failed; copying a file onto itself leaves it untouched and
// counts as done.
bool copyReplacing(const QString& source, const QString& target);

// Copies every file directly in `fromFolder` into `toFolder` (both ending in "/"); a file that cannot
// be copied is skipped without a word.
void copyFolderFiles(const QString& fromFolder, const QString& toFolder);

// Moves every file directly in `fromFolder` into `toFolder`: each is removed from `fromFolder` only
// after its copy is complete. Returns the names that could not be copied (sorted); they stay.
QStringList moveFolderFiles(const QString& fromFolder, const QString& toFolder);

// Creates the project folder and then its members "Scanned_Photos", "Completed_Tribute" and
// "Attached_Photos", with missing parents. True when the project folder exists afterwards. A folder
// name that Windows peers could not hold (a colon or a control character) is not created: the project
// travels to them as it is.
bool createProjectFolders(const QString& folder);

// A new, empty working attachments folder, created: newWorkingAttachmentsFolder(), or that name with
// "_2", "_3" … when a folder of that name exists already (two names within one millisecond).
QString startWorkingAttachmentsFolder(const AppContext& ctx);

} // namespace vl
