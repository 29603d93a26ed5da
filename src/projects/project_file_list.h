#pragma once

#include <QString>

namespace vl {

// The text that describes every file under a project folder (ending in "/"): per file, in directory
// listing order and depth first, a type digit, the size in bytes zero-padded to nine digits (longer
// sizes in full), the full path and ";". Types: 1 a file in the project folder other than
// "requests.txt", 2 in "Attached_Photos", 3 in "Scanned_Photos", 6 "requests.txt", 7 anything else.
// Folders give no entry; symbolic links to folders are not followed.
QString buildProjectFileList(const QString& folder);

// The list as the service takes it: every occurrence of the folder's path removed (case-sensitive),
// which leaves paths relative with "/" separators.
QString relativeFileList(const QString& fileList, const QString& folder);

}  // namespace vl
