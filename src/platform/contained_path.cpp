#include "platform/contained_path.h"

#include <QStringList>

namespace vl {

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::optional<QString> pathInside(const QString& folder, const QString& relative)
{
    if (folder.isEmpty()) return std::nullopt;  // no folder to stay in (the root is "/")
    QString normal = relative;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normal.split(QLatin1Char('/'));
    for (const QString& part : parts)
        // A drive ("C:") or any other colon-bearing component is refused too: it means another root there.
        if (!isPlainName(part) || part.contains(QLatin1Char(':'))) return std::nullopt;
    QString base = folder;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);  // the root "/" becomes "" and gets its "/" back
    return base + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

} // namespace vl
