#pragma once

#include "base/program_files.h"  // thumbnailCacheFolder: where the thumbnails live

#include <QImage>
#include <QString>

namespace vl {

// Thumbnails are 35 × 35 JPEG files in "Temp/Thumbs/" of the program folder, one per shown file,
// named after the strip's folder and the file so that every folder has its own.
inline constexpr int kThumbnailSide = 35;

// The folder's full path (with its closing "/") with every character that is not an ASCII letter or
// digit replaced by "_".
QString thumbnailFolderKey(const QString& folder);

// "vlth_" + folder key + the file name without its last extension + "_" + the first 12 hex digits of
// the SHA-256 of the full path + ".jpg". The readable part alone is ambiguous ("Mary-Ann Lee" and
// "Mary Ann Lee" give one folder key; photo.bmp and photo.jpg one name): the hash tells them apart.
// In a deep folder the readable part keeps only its last 200 bytes (UTF-8), so that the name stays a
// valid file name; the hash of the full path keeps it unique.
QString thumbnailName(const QString& folder, const QString& fileName);

// True when `cacheFile` is a thumbnail made from `picturePath` as the file is now: the size,
// modification time and path it recorded still match.
bool thumbnailIsCurrent(const QString& picturePath, const QString& cacheFile);

// Any picture file the strips show, decoded at full size: JPEG through libjpeg, the other formats
// through Qt's readers. A null image when the file cannot be read as a picture.
QImage readPicture(const QString& path);

// The same, decoded only as large as needed to fill `atLeast` with the aspect ratio kept: a JPEG file
// at the smallest DCT scale that still covers it, other formats at full size.
QImage readPictureAtLeast(const QString& path, QSize atLeast);

// Makes the thumbnail of `picturePath`: the picture drawn stretched into 35 × 35 (aspect not kept),
// saved at quality 100 to `cacheFile` with a record of its source (see thumbnailIsCurrent). JPEG
// files are decoded at a reduced DCT scale. False, leaving no cache file (an older one is removed),
// when the picture cannot be read or the thumbnail cannot be written.
bool makeThumbnail(const QString& picturePath, const QString& cacheFile);
// The same from the picture the file was just written from, which saves decoding the file again.
// `writtenAs` is where the file is now when it is still to be renamed to `picturePath` (a rename
// keeps the size and time the thumbnail records); empty when it is there already.
bool makeThumbnailOf(const QImage& picture, const QString& picturePath, const QString& cacheFile,
                     const QString& writtenAs = QString());

} // namespace vl
