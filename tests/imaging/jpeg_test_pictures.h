#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

namespace vl::test {

// A picture with the statistics of a photograph: smooth colour gradients plus sensor-like noise, so
// that its JPEG files have photographic sizes and decode costs.
QImage photoLike(QSize size, quint32 seed);

// libjpeg streams written the way other programs write them.
enum class Chroma { Subsampled420, Full444 };
enum class Scans { Sequential, Progressive };
QByteArray encodeRgbJpeg(const QImage& image, int quality, Chroma chroma, Scans scans = Scans::Sequential);
QByteArray encodeGrayJpeg(int width, int height, uchar level);
// One colour everywhere, CMYK with Adobe's inverted convention (255 = no ink).
QByteArray encodeAdobeCmykJpeg(int width, int height, const uchar (&invertedCmyk)[4]);

// Each component's (horizontal, vertical) sampling factor as the file's frame header states it.
std::vector<std::pair<int, int>> samplingFactors(const QByteArray& jpeg);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// The largest difference of any colour channel between two pictures of the same size.
int maxChannelDifference(const QImage& a, const QImage& b);

} // namespace vl::test
