/*
 * Turns project data into folder paths and keeps the requests file on disk. The project path
 * functions are plain string work: they append names directly, so the folder passed in has to end
 * in "/", as the result of projectFolder does. The requests functions mirror each other: what one
 * writes, the other reads back line by line.
 */
#include "project_folder.h"

#include "base/app_context.h"
#include "base/program_files.h"
#include "base/stamps.h"
#include "platform/vl_error.h"

#include <QDirIterator>
#include <QFile>

namespace vl {

// "Ann Lee" with a death date of 5 March 2024 gives "Ann_Lee_2024_3_5/" below the default folder.
// "Ann_Lee" with the same date gives the same folder.
QString projectFolder(const QString& defaultFolder, const QString& name, const QDate& deathDate)
{
    QString folderName = name;
    folderName.replace(QLatin1Char(' '), QLatin1Char('_'));
    return defaultFolder + folderName +
           QStringLiteral("_%1_%2_%3/").arg(deathDate.year()).arg(deathDate.month()).arg(deathDate.day());
}

QString projectFtpDir(const QString& folder)
{
    QString path = folder;
    // The end slash has to go first, or lastIndexOf would find it and the name would come out
    // empty.
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString scannedPhotosFolder(const QString& folder)
{
    return folder + QLatin1String(kScannedPhotosName) + QLatin1Char('/');
}
QString attachedPhotosFolder(const QString& folder)
{
    return folder + QLatin1String(kAttachedPhotosName) + QLatin1Char('/');
}
QString completedTributeFolder(const QString& folder)
{
    return folder + QLatin1String(kCompletedTributeName) + QLatin1Char('/');
}


QString newWorkingAttachmentsFolder(const AppContext& ctx)
{
    return workingAttachmentsRoot(ctx) + QStringLiteral("temp_attach_") + UniqueStamp(*ctx.clock) + QLatin1Char('/');
}

void writeRequestsFile(const QString& folder, const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines) text += line.toUtf8() + "\r\n";
    QFile file(folder + QLatin1String(kRequestsFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VlError(QStringLiteral("Cannot create file \"%1\". %2").arg(file.fileName(), file.errorString()));
    // The file buffers what is written, so a full disk may show only at the flush.
    if (file.write(text) != text.size() || !file.flush())
        throw VlError(QStringLiteral("Cannot write file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

QStringList readRequestsFile(const QString& folder)
{
    QFile file(folder + QLatin1String(kRequestsFileName));
    // Every failed open gives an empty list, not just a missing file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // LF goes before CR because it stands last; lines ending in a bare LF are read as well,
        // and blank lines stay as empty strings.
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        lines.append(QString::fromUtf8(line));
    }
    return lines;
}

QString findObituaryName(const QString& folder)
{
    static const QStringList fixedMembers = {QLatin1String(kScannedPhotosName), QLatin1String(kAttachedPhotosName),
                                             QLatin1String(kCompletedTributeName), QLatin1String(kRequestsFileName)};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (!fixedMembers.contains(it.fileName())) return it.fileName();
    }
    return {};
}

}  // namespace vl
