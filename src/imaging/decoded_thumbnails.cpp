/*
 * Decodes picture files for display and keeps recent results in a bounded cache.
 */
#include "imaging/decoded_thumbnails.h"

#include "imaging/thumbnail_cache.h"

#include "platform/vl_error.h"

namespace vl {

QPixmap loadPicture(const QString& path)
{
    const QImage picture = readPicture(path);
    if (picture.isNull()) throw VlError(QStringLiteral("Cannot load the picture \"%1\"").arg(path));
    return QPixmap::fromImage(picture);
}

QPixmap DecodedThumbnails::picture(const QString& path)
{
    // Returns a copy, because the cache owns the object and may delete it on a later insert.
    if (const QPixmap* kept = m_pictures.object(path)) return *kept;
    const QPixmap decoded = loadPicture(path);
    // The cache takes ownership of the new object and may drop it at once if it doesn't fit, so
    // the local copy is returned.
    m_pictures.insert(path, new QPixmap(decoded));
    return decoded;
}

} // namespace vl
