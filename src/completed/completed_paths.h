#pragma once

#include <QString>

#include <optional>

namespace vl {

// Where completed files go on this computer and where they come from on the server. Names in these
// paths come from the service and from the server's folder listings: a name that would lead out of
// its local folder is never used. The agent downloads by the same rules.

// The message for a server name that would lead out of its local folder.
QString unsafeServerNameMessage(const QString& name);

// The default folder joined with a subfolder named by the service ("Proj_2024_5_1/Completed_Tribute");
// nothing when the subfolder would leave the default folder.
std::optional<QString> localSubfolderPath(const QString& defaultFolder, const QString& localSubfolder);

// A downloaded file's local path: `folder` + "/" + `fileName`; nothing unless the name is one plain
// file name (no separator, no "..", no control character).
std::optional<QString> localFilePath(const QString& folder, const QString& fileName);

// The account's server folder of a tree entry, and a file in it: AccountFtpDir + "/" + server path
// (+ "/" + file name).
QString remoteFolderPath(const QString& accountFtpDir, const QString& serverPath);
QString remoteFilePath(const QString& accountFtpDir, const QString& serverPath, const QString& fileName);

// The folder above `folderText`: the text loses its last character and then characters from its end
// until it ends with "/". The root stays the root.
QString parentFolderText(const QString& folderText);

// Why "Delete Folder" must not delete `folder`, or empty when it may: only a folder inside the
// default folder is deleted, never the default folder itself, and symbolic links are resolved first
// so none leads the deletion out of it.
QString folderDeletionRefusal(const QString& folder, const QString& defaultFolder);

} // namespace vl
