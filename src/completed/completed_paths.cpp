/*
 * Builds the local and server paths of completed files and decides which local folders may be
 * deleted. Local paths are checked and come back as nothing when a name would leave its folder,
 * while server paths are plain joins without a check. The deletion test compares resolved folders,
 * so it needs both to exist on disk.
 */
#include "completed_paths.h"

#include "platform/contained_path.h"

#include <QDir>
#include <QFileInfo>

namespace vl {

namespace {

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// The folder with every symbolic link resolved; empty when it does not exist.
QString resolvedFolder(const QString& folder)
{
    return QFileInfo(folder).canonicalFilePath();
}

} // namespace

QString unsafeServerNameMessage(const QString& name)
{
    return QStringLiteral("The server name \"%1\" would lead outside the local folder and is not used.").arg(name);
}

std::optional<QString> localSubfolderPath(const QString& defaultFolder, const QString& localSubfolder)
{
    return pathInside(defaultFolder, localSubfolder);
}

std::optional<QString> localFilePath(const QString& folder, const QString& fileName)
{
    if (!isPlainName(fileName)) return std::nullopt;
    return childPath(folder, fileName);
}

QString remoteFolderPath(const QString& accountFtpDir, const QString& serverPath)
{
    return accountFtpDir + QLatin1Char('/') + serverPath;
}

QString remoteFilePath(const QString& accountFtpDir, const QString& serverPath, const QString& fileName)
{
    return remoteFolderPath(accountFtpDir, serverPath) + QLatin1Char('/') + fileName;
}

QString parentFolderText(const QString& folderText)
{
    QString parent = folderText;
    // The first character goes unconditionally, so that a closing slash does not end the loop at
    // once: \"/home/a/b/\" becomes \"/home/a/\", and \"/\" becomes empty and is turned back into
    // \"/\".
    parent.chop(1);
    while (!parent.isEmpty() && !parent.endsWith(QLatin1Char('/'))) parent.chop(1);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

QString folderDeletionRefusal(const QString& folder, const QString& defaultFolder)
{
    const QString resolved = resolvedFolder(folder);
    const QString root = resolvedFolder(defaultFolder);
    if (!root.isEmpty() && resolved == root)
        return QStringLiteral("The default folder \"%1\" itself is not deleted.").arg(withoutTrailingSlash(defaultFolder));
    // The closing slash makes this a comparison of whole folder names: without it
    // \"/data/dvd-old\" would pass as lying inside \"/data/dvd\".
    const QString inside = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // A folder that does not exist resolves to empty text and is refused, as is everything when
    // the default folder is missing.
    if (resolved.isEmpty() || root.isEmpty() || !resolved.startsWith(inside))
        return QStringLiteral("Only folders inside the default folder \"%1\" are deleted here.")
            .arg(withoutTrailingSlash(defaultFolder));
    return {};
}

} // namespace vl
