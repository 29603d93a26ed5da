/*
 * Puts a target's input bytes on disk, in one temporary folder shared by every call in the
 * process.
 */
#include "scratch_folder.h"

#include <QFile>
#include <QTemporaryDir>

namespace vl::fuzz {

QString scratchFolder()
{
    static QTemporaryDir folder;
    return folder.path() + QLatin1Char('/');
}

QString scratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchFolder() + name;
    QFile file(path);
    // Truncate keeps a shorter input from ending in the previous one's tail.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path;
}

} // namespace vl::fuzz
