#include "new_tribute_files.h"

#include "project_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl {

namespace {

bool isWindowsStorableName(const QString& name)
{
    for (const QChar c : name)
        if (c == QLatin1Char(':') || c.unicode() < 0x20) return false;
    return true;
}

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
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) return true;
    if (to.exists() && !QFile::remove(target)) return false;
    return QFile::copy(source, target);
}

void copyFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    for (const QString& name : filesIn(fromFolder)) copyReplacing(fromFolder + name, toFolder + name);
}

void moveFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    for (const QString& name : filesIn(fromFolder)) {
        copyReplacing(fromFolder + name, toFolder + name);
        QFile::remove(fromFolder + name);
    }
}

bool createProjectFolders(const QString& folder)
{
    if (!isWindowsStorableName(projectFtpDir(folder))) return false;
    QDir dir;
    dir.mkpath(folder);
    for (const QString& member : {scannedPhotosFolder(folder), completedTributeFolder(folder), attachedPhotosFolder(folder)})
        dir.mkpath(member);
    return QFileInfo(folder).isDir();
}

QString startWorkingAttachmentsFolder(const AppContext& ctx)
{
    const QString base = newWorkingAttachmentsFolder(ctx);
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder); ++n) folder = base.chopped(1) + QStringLiteral("_%1/").arg(n);
    QDir().mkpath(folder);
    return folder;
}

} // namespace vl
