#pragma once

#include "base/program_files.h"  // workingAttachmentsRoot

#include <QDate>
#include <QString>
#include <QStringList>

namespace vl {

struct AppContext;

// Fixed members of a project folder.
inline constexpr char kScannedPhotosName[] = "Scanned_Photos";
inline constexpr char kAttachedPhotosName[] = "Attached_Photos";
inline constexpr char kCompletedTributeName[] = "Completed_Tribute";
inline constexpr char kRequestsFileName[] = "requests.txt";
inline constexpr char kClientAgreementName[] = "ClientAgreement.txt";

// defaultFolder (ending in "/") + the name with every blank as "_" + "_" + year + "_" + month + "_" +
// day of the death date, without leading zeros, + "/". Every other character of the name is kept:
// the New Tribute page refuses the names that could leave the default folder.
QString projectFolder(const QString& defaultFolder, const QString& name, const QDate& deathDate);

// The project folder's own name, as the project is called on the server.
QString projectFtpDir(const QString& folder);

// The member folders of a project folder, each ending in "/".
QString scannedPhotosFolder(const QString& folder);
QString attachedPhotosFolder(const QString& folder);
QString completedTributeFolder(const QString& folder);

// A new working attachments folder's path: the root + "temp_attach_" + UniqueStamp of now + "/".
QString newWorkingAttachmentsFolder(const AppContext& ctx);

// "requests.txt": every line of the messages and requests box followed by CR LF, in UTF-8; no lines
// give an empty file. Throws VlError when the file cannot be written.
void writeRequestsFile(const QString& folder, const QStringList& lines);
// The lines of "requests.txt"; none when the file is missing.
QStringList readRequestsFile(const QString& folder);

// The obituary of a reopened project: the first entry of the folder in directory-listing order that
// is not one of the fixed members; empty when there is none.
QString findObituaryName(const QString& folder);

}  // namespace vl
