/*
 * Decodes fetched bytes into an image, choosing the decoder by content, then scales the result to
 * its box.
 */
#include "picture_decode.h"

#include "imaging/jpeg_file.h"

#include <QBuffer>
#include <QImageReader>

namespace vl {

QImage decodePictureToFit(const QByteArray& data, QSize box)
{
    QImage picture;
    if (looksLikeJpeg(data)) {
        picture = decodeJpegScaled(data, box);
    } else {
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        picture = reader.read();
    }
    // An empty box keeps the decoded size; a 400x200 picture in a 100x100 box becomes 100x50.
    if (picture.isNull() || box.isEmpty() || picture.size() == picture.size().scaled(box, Qt::KeepAspectRatio))
        return picture;
    return picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace vl
