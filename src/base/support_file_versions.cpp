/*
 * Finds each support library in a list of folders, follows its link to the real file and logs the
 * version found in that file's name.
 */
#include "base/support_file_versions.h"

#include "base/activity_log.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vl {

QStringList supportFileNames()
{
    return {QStringLiteral("libsane.so.1"), QStringLiteral("sane/libsane-net.so.1")};
}

QStringList defaultLibraryFolders()
{
    return {QStringLiteral("/usr/lib/x86_64-linux-gnu/"), QStringLiteral("/usr/lib/aarch64-linux-gnu/"),
            QStringLiteral("/usr/lib/"), QStringLiteral("/usr/local/lib/")};
}

QString libraryVersion(const QString& realFileName)
{
    static const QRegularExpression versionSuffix(QStringLiteral("\\.so((?:\\.\\d+)+)$"));
    const auto match = versionSuffix.match(realFileName);
    if (!match.hasMatch()) return {};
    QStringList parts = match.captured(1).mid(1).split(QLatin1Char('.'));
    while (parts.size() < 4) parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

void LogSupportFileVersions(AppContext& ctx, const QStringList& libraryFolders)
{
    for (const QString& name : supportFileNames()) {
        for (const QString& folder : libraryFolders) {
            // Names are appended directly, so each folder must end with a slash.
            const QFileInfo info(folder + name);
            if (!info.exists()) continue;
            const QString realName = QFileInfo(info.canonicalFilePath()).fileName();
            LogIt(ctx, QFileInfo(name).fileName() + QStringLiteral(" version = ") + libraryVersion(realName));
            break;
        }
    }
}

} // namespace vl
