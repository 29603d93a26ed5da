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

// "vlth_" + folder key + the file name with its last extension replaced by ".jpg" (appended when the
// name has none). Files differing only in their extension share one thumbnail.
QString thumbnailName(const QString& folder, const QString& fileName);

// Any picture file the strips show, decoded at full size: JPEG through libjpeg, the other formats
// through Qt's readers. A null image when the file cannot be read as a picture.
QImage readPicture(const QString& path);

// Makes the thumbnail of `picturePath`: the picture drawn stretched into 35 × 35 (aspect not kept),
// saved at quality 100 to `cacheFile`. JPEG files are decoded at a reduced DCT scale. False, leaving
// no cache file, when the picture cannot be read or the thumbnail cannot be written.
bool makeThumbnail(const QString& picturePath, const QString& cacheFile);

} // namespace vl
