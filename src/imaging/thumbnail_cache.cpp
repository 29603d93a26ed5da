#include "imaging/thumbnail_cache.h"

#include "imaging/jpeg_file.h"
#include "platform/vl_error.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <limits>

namespace vl {
namespace {

// Asking libjpeg for a picture at least this large means: no reduction.
constexpr int kMaxPictureSide = std::numeric_limits<int>::max();

// Hex digits of the path hash that keeps the readable name unambiguous.
constexpr int kPathHashDigits = 12;

// UTF-8 bytes of the readable part of a thumbnail's name: with the fixed parts and the temp suffix of
// the file being written, the name stays well within a file name's 255 bytes however deep the folder.
constexpr qsizetype kMaxReadableBytes = 200;

// What a thumbnail records of the file it was made from (its comment segment): the file's size,
// modification time and path. Empty when the file is missing. The size and time are read from
// `statedFile`, the file under its present name.
QByteArray sourceRecord(const QString& picturePath, const QString& statedFile)
{
    const QFileInfo info(statedFile);
    if (!info.isFile()) return {};
    return "vl-thumbnail-of " + QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' + picturePath.toUtf8();
}

QByteArray sourceRecord(const QString& picturePath) { return sourceRecord(picturePath, picturePath); }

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

// JPEG files go through libjpeg (whatever their extension), at least `jpegAtLeast` large; everything
// else through Qt's readers, at `otherSize` when it is valid.
QImage decodePicture(const QString& path, QSize jpegAtLeast, QSize otherSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    if (looksLikeJpeg(file.peek(3))) {
        if (pictureFileTooLarge(file.size())) return {};
        return decodeJpegScaled(file.readAll(), jpegAtLeast.isValid() ? jpegAtLeast : QSize(kMaxPictureSide, kMaxPictureSide));
    }
    file.close();
    return readWithQt(path, otherSize);
}

// The end of `text` (the file's own name and its nearest folders tell most) within `maxBytes` of UTF-8,
// never cut inside a character.
QString tailWithinUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    qsizetype start = text.size();
    qsizetype bytes = 0;
    while (start > 0) {
        qsizetype from = start - 1;
        if (text[from].isLowSurrogate() && from > 0 && text[from - 1].isHighSurrogate()) --from;
        const qsizetype size = text.mid(from, start - from).toUtf8().size();
        if (bytes + size > maxBytes) break;
        bytes += size;
        start = from;
    }
    return text.mid(start);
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
    const QByteArray pathHash = QCryptographicHash::hash((folder + fileName).toUtf8(), QCryptographicHash::Sha256)
                                    .toHex()
                                    .left(kPathHashDigits);
    return QStringLiteral("vlth_") + tailWithinUtf8Bytes(thumbnailFolderKey(folder) + base, kMaxReadableBytes) +
           QLatin1Char('_') + QString::fromLatin1(pathHash) + QStringLiteral(".jpg");
}

bool thumbnailIsCurrent(const QString& picturePath, const QString& cacheFile)
{
    const QByteArray record = sourceRecord(picturePath);
    return !record.isEmpty() && readJpegComment(cacheFile) == record;
}

QImage readPicture(const QString& path) { return decodePicture(path, {}, {}); }

QImage readPictureAtLeast(const QString& path, QSize atLeast) { return decodePicture(path, atLeast, {}); }

namespace {

bool saveThumbnail(const QImage& picture, const QByteArray& record, const QString& cacheFile)
{
    const QSize side(kThumbnailSide, kThumbnailSide);
    const QImage thumbnail = picture.isNull() || picture.size() == side
                                 ? picture
                                 : picture.scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    try {
        if (!thumbnail.isNull() && !record.isEmpty()) {
            QDir().mkpath(QFileInfo(cacheFile).absolutePath());
            return SaveBitmapAsJpeg(thumbnail, cacheFile, record);
        }
    } catch (const VlError&) {
    }
    QFile::remove(cacheFile);  // a thumbnail of what the file was before must not stay
    return false;
}

} // namespace

bool makeThumbnail(const QString& picturePath, const QString& cacheFile)
{
    // Taken before decoding: a file that changes meanwhile gets a new thumbnail next time.
    const QByteArray record = sourceRecord(picturePath);
    const QSize side(kThumbnailSide, kThumbnailSide);
    return saveThumbnail(decodePicture(picturePath, side, side), record, cacheFile);
}

bool makeThumbnailOf(const QImage& picture, const QString& picturePath, const QString& cacheFile, const QString& writtenAs)
{
    return saveThumbnail(picture, sourceRecord(picturePath, writtenAs.isEmpty() ? picturePath : writtenAs), cacheFile);
}

} // namespace vl
