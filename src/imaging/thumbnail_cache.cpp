#include "imaging/thumbnail_cache.h"

#include "imaging/jpeg_file.h"
#include "platform/vl_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <limits>

namespace vl {
namespace {

// Asking libjpeg for a picture at least this large means: no reduction.
constexpr int kMaxPictureSide = std::numeric_limits<int>::max();

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

QImage readWithQt(const QString& path, QSize scaledTo)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (scaledTo.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(scaledTo);
    return reader.read();
}

// JPEG files go through libjpeg (whatever their extension), everything else through Qt's readers.
QImage decodePicture(const QString& path, QSize thumbnailSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    if (looksLikeJpeg(file.peek(3))) {
        if (pictureFileTooLarge(file.size())) return {};
        const QSize atLeast = thumbnailSize.isValid() ? thumbnailSize : QSize(kMaxPictureSide, kMaxPictureSide);
        return decodeJpegScaled(file.readAll(), atLeast);
    }
    file.close();
    return readWithQt(path, thumbnailSize);
}

} // namespace


QString thumbnailFolderKey(const QString& folder)
{
    QString key = folder;
    for (QChar& c : key) {
        if (!isAsciiLetterOrDigit(c)) c = QLatin1Char('_');
    }
    return key;
}

QString thumbnailName(const QString& folder, const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    return QStringLiteral("vlth_") + thumbnailFolderKey(folder) + base + QStringLiteral(".jpg");
}

QImage readPicture(const QString& path) { return decodePicture(path, {}); }

bool makeThumbnail(const QString& picturePath, const QString& cacheFile)
{
    const QSize side(kThumbnailSide, kThumbnailSide);
    const QImage picture = decodePicture(picturePath, side);
    if (picture.isNull()) return false;
    const QImage thumbnail =
        picture.size() == side ? picture : picture.scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (thumbnail.isNull()) return false;
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    try {
        return SaveBitmapAsJpeg(thumbnail, cacheFile);
    } catch (const VlError&) {
        return false;
    }
}

} // namespace vl
