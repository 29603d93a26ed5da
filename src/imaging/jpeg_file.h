#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vl {

// Encodes `bitmap` as a JPEG file at quality 100 with full colour detail (no chroma subsampling) and
// writes it to `path`, replacing any file there. A non-empty `comment` (at most 65533 bytes) goes into
// the file as a comment segment. Throws VlError when encoding or writing fails.
bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& path, const QByteArray& comment = {});

// The bytes SaveBitmapAsJpeg writes, for a caller that writes them itself. Throws VlError.
QByteArray encodeBitmapAsJpeg(const QImage& bitmap, const QByteArray& comment = {});

// The first comment segment of a JPEG file, read from its header only; empty when there is none or
// the file is no JPEG.
QByteArray readJpegComment(const QString& path);

// Decodes a JPEG file at the smallest DCT scale (1/8, 1/4, 1/2 or 1/1) whose result is still at least
// `atLeast` in both directions, so a thumbnail never pays for the full picture. A null image when the
// file is missing or is not a readable JPEG, or when decoding it would take more memory than the
// decoder's allocation limit (QImageReader::allocationLimit): for its pixels at the chosen scale, or
// for a file in several scans (progressive), for its full-size coefficients.
QImage readJpegScaled(const QString& path, QSize atLeast);

// The same decode from bytes already in memory. An `atLeast` larger than the picture gives full size.
QImage decodeJpegScaled(const QByteArray& data, QSize atLeast);

// `picture` at the size readJpegScaled gives its JPEG file for `atLeast` (a half, a quarter or an
// eighth, rounded up, or whole), smoothly scaled: a page still in memory shown without decoding its file.
QImage reducedAtLeast(const QImage& picture, QSize atLeast);

// A picture file is read whole before it is decoded; one larger than the decoder's allocation limit
// (QImageReader::allocationLimit) is refused unread, as its pixels would be.
bool pictureFileTooLarge(qint64 bytes);

// True when `data` starts with a JPEG start-of-image marker.
bool looksLikeJpeg(const QByteArray& data);

} // namespace vl
