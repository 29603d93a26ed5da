/*
 * Copies and moves files between folders and creates the folders of a project. Both folder
 * operations list the source first and pass each name to copyReplacing(), whose result decides
 * whether a move may delete the original. Folder and file names are joined directly, so folder
 * arguments need their trailing "/".
 */
#include "new_tribute_files.h"

#include "project_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vl {

namespace {

bool isWindowsStorableName(const QString& name)
{
    for (const QChar c : name)
        if (c == QLatin1Char(':') || c.unicode() < 0x20) return false;
    return true;
}

// System also lists dangling links, pipes and sockets; copyReplacing() refuses those, so a move
// reports them as not copied.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
}

} // namespace

bool copyReplacing(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile()) return false;
    // Canonical paths also catch the same file reached through a link.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) return true;

    // Written under a temporary name beside the target and renamed over it once complete: a copy that
    // fails (a full disk, a size limit, no permission) leaves the target as it was.
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    constexpr qint64 kChunk = 256 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), kChunk);
        if (n == 0) break;
        if (n < 0 || out.write(chunk.constData(), n) != n) return false;  // the temporary file goes
    }
    if (!out.commit()) return false;
    // Comes after the rename; a failure here does not fail the copy.
    QFile::setPermissions(target, in.permissions());
    return true;
}

void copyFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    for (const QString& name : filesIn(fromFolder)) copyReplacing(fromFolder + name, toFolder + name);
}

QStringList moveFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    QStringList notCopied;
    for (const QString& name : filesIn(fromFolder)) {
        if (copyReplacing(fromFolder + name, toFolder + name))
            QFile::remove(fromFolder + name);
        else
            notCopied << name;
    }
    notCopied.sort(Qt::CaseInsensitive);
    return notCopied;
}

bool createProjectFolders(const QString& folder)
{
    // Checked before anything is made, so a refused name leaves no folders behind.
    if (!isWindowsStorableName(projectFtpDir(folder))) return false;
    QDir dir;
    dir.mkpath(folder);
    for (const QString& member : {scannedPhotosFolder(folder), completedTributeFolder(folder), attachedPhotosFolder(folder)})
        dir.mkpath(member);
    // Only the project folder counts: a member that could not be made does not turn the result
    // false.
    return QFileInfo(folder).isDir();
}

QString startWorkingAttachmentsFolder(const AppContext& ctx)
{
    const QString base = newWorkingAttachmentsFolder(ctx);
    QString folder = base;
    // The trailing "/" is cut before the suffix is added: "x/" becomes "x_2/", then "x_3/".
    for (int n = 2; QFileInfo::exists(folder); ++n) folder = base.chopped(1) + QStringLiteral("_%1/").arg(n);
    QDir().mkpath(folder);
    return folder;
}

} // namespace vl
