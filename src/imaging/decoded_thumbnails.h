#pragma once

#include <QCache>
#include <QPixmap>
#include <QString>

namespace vl {

// How many decoded thumbnails a strip keeps beyond the tiles it shows: a few screens of the largest
// strip (about 100 tiles on a tall scans strip), so scrolling back and forth decodes nothing again,
// at about 5 kB a thumbnail.
inline constexpr int kDecodedThumbnailsKept = 256;

// The thumbnails a strip decoded last, by file, the least recently used given up first: a strip of any
// length holds the pictures of the tiles it shows plus at most this many.
class DecodedThumbnails {
public:
    explicit DecodedThumbnails(int kept = kDecodedThumbnailsKept) : m_pictures(kept) {}

    // The picture of `path`, decoded when it is not kept. Throws VlError when the file cannot be read
    // as a picture; nothing is kept for it then.
    QPixmap picture(const QString& path);
    // Drops the picture of a file that was just remade.
    void forget(const QString& path) { m_pictures.remove(path); }
    void clear() { m_pictures.clear(); }
    int count() const { return static_cast<int>(m_pictures.count()); }

private:
    QCache<QString, QPixmap> m_pictures;
};

// A picture file decoded for showing: through QImage, not QPixmap::load, which would hand back a copy
// it keeps for a thumbnail that was remade within the same second at the same size; through
// readPicture, so a JPEG is decoded within its memory bound. Throws VlError when it cannot be read.
QPixmap loadPicture(const QString& path);

} // namespace vl
