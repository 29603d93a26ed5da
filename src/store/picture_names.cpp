/*
 * Builds the file name a downloaded picture is saved under and refuses one that is not a plain
 * name.
 */
#include "picture_names.h"

#include "platform/contained_path.h"

namespace vl {

QString pictureUrlExtension(const QString& url)
{
    qsizetype end = 0;
    while (end < url.size() && url[end] != u'?' && url[end] != u'#') ++end;
    const QString address = url.left(end);
    const QString lastPart = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    // Dots before the last slash do not count: "a.b/item" has no extension.
    const qsizetype dot = lastPart.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : lastPart.mid(dot);
}

std::optional<QString> localPictureFile(const QString& tempFolder, const QString& stamp, int n, const QString& url)
{
    const QString name = stamp + QLatin1Char('_') + QString::number(n) + pictureUrlExtension(url);
    if (!isPlainName(name)) return std::nullopt;
    return pathInside(tempFolder, name);
}

} // namespace vl
