/*
 * Renames one entry inside a folder after a chain of checks, each of which returns its own message
 * before the disk is touched.
 */
#include "file_rename.h"

#include "platform/contained_path.h"

#include <QDir>
#include <QFileInfo>

namespace vl {

QString renameInFolder(const QString& folder, const QString& oldName, const QString& newName)
{
    // Comes before the name checks, so an unchanged name passes even if it would be refused as a
    // new one.
    if (newName == oldName) return {};
    const QString quotedNew = QLatin1Char('"') + newName + QLatin1Char('"');
    const QString quotedOld = QLatin1Char('"') + oldName + QLatin1Char('"');
    if (!isPlainName(newName))
        return quotedNew + QStringLiteral(" is not a valid name: a name cannot be empty, be \".\" or \"..\", or hold "
                                          "\"/\" or \"\\\".");
    if (newName.contains(QLatin1Char(';')))
        return quotedNew + QStringLiteral(" is not a valid name: the service cannot take a name that holds \";\".");
    const QFileInfo source(folder + oldName);
    // exists() follows a link and is false for a dangling one; with isSymLink() such a link can be
    // renamed too.
    if (!source.exists() && !source.isSymLink()) return quotedOld + QStringLiteral(" is no longer there.");
    // rename(2) would silently replace a file or an empty folder of that name.
    const QFileInfo target(folder + newName);
    if (target.exists() || target.isSymLink()) return quotedNew + QStringLiteral(" already exists in this folder.");
    if (!QDir(folder).rename(oldName, newName))
        return quotedOld + QStringLiteral(" could not be renamed to ") + quotedNew + QLatin1Char('.');
    return {};
}

} // namespace vl
