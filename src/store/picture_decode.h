#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vl {

// A fetched picture ready for its tile: decoded as its content says (JPEG through libjpeg at the
// smallest scale that still covers `box`, other formats through Qt's readers) and scaled to fit
// `box` keeping its aspect ratio. A null image when the data is not a picture.
QImage decodePictureToFit(const QByteArray& data, QSize box);

} // namespace vl
