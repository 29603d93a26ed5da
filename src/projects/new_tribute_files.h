#pragma once

#include <QString>

namespace vl {

struct AppContext;

// File work of the New Tribute page. Copies replace a file of the same name; a copy that fails is
// skipped without a word, as the page promises.

// Copies `source` to `target`, replacing it. False when the copy failed; copying a file onto itself
// leaves it untouched and counts as done.
bool copyReplacing(const QString& source, const QString& target);

// Copies every file directly in `fromFolder` into `toFolder` (both ending in "/").
void copyFolderFiles(const QString& fromFolder, const QString& toFolder);

// Copies every entry directly in `fromFolder` into `toFolder` and removes it from `fromFolder`.
void moveFolderFiles(const QString& fromFolder, const QString& toFolder);

// Creates the project folder and then its members "Scanned_Photos", "Completed_Tribute" and
// "Attached_Photos", with missing parents. True when the project folder exists afterwards. A folder
// name that Windows peers could not hold (a colon or a control character) is not created: the project
// travels to them as it is.
bool createProjectFolders(const QString& folder);

// A new, empty working attachments folder, created: newWorkingAttachmentsFolder(), or that name with
// "_2", "_3" … when a folder of that name exists already (two names within one millisecond).
QString startWorkingAttachmentsFolder(const AppContext& ctx);

} // namespace vl
