/*
 * Loads pictures by path through a cache that the const methods fill. Failed loads are not cached,
 * so a file that appears later is found.
 */
#include "gui/picture_store.h"

#include "gui/artwork_files.h"

namespace vl {

QPixmap PictureStore::button(int number) const
{
    return file(artwork_files::buttonPicture(m_appDir, number));
}

QPixmap PictureStore::file(const QString& path) const
{
    const auto it = m_cache.constFind(path);
    if (it != m_cache.constEnd()) return *it;
    QPixmap pixmap(path);
    if (!pixmap.isNull()) m_cache.insert(path, pixmap);
    return pixmap;
}

} // namespace vl
