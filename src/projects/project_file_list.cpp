#include "project_file_list.h"

#include "project_folder.h"

#include "base/stamps.h"

#include <QDirIterator>
#include <QFileInfo>

namespace vl {

namespace {

constexpr int kSizeDigits = 9;

QChar typeDigit(const QString& walked, const QString& fileName, const QString& projectFolder)
{
    if (walked == attachedPhotosFolder(projectFolder)) return QLatin1Char('2');
    if (walked == scannedPhotosFolder(projectFolder)) return QLatin1Char('3');
    if (walked == projectFolder)
        return fileName == QLatin1String(kRequestsFileName) ? QLatin1Char('6') : QLatin1Char('1');
    return QLatin1Char('7');
}

void walk(const QString& walked, const QString& projectFolder, QString& list)
{
    QDirIterator it(walked, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() && info.isDir()) continue;  // a link could lead back up: never walked
        if (info.isDir()) {
            walk(walked + it.fileName() + QLatin1Char('/'), projectFolder, list);
            continue;
        }
        // The size comes from the directory entry, without opening the file: a file that another
        // program holds open still shows its size. One whose size cannot be read counts 0.
        list += typeDigit(walked, it.fileName(), projectFolder) + ZeroPad(info.size(), kSizeDigits) + walked +
                it.fileName() + QLatin1Char(';');
    }
}

}  // namespace

QString buildProjectFileList(const QString& folder)
{
    QString list;
    walk(folder, folder, list);
    return list;
}

QString relativeFileList(const QString& fileList, const QString& folder)
{
    QString relative = fileList;
    return relative.replace(folder, QString(), Qt::CaseSensitive);
}

}  // namespace vl
