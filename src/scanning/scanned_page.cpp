/*
 * Turns the raw bytes of scanner frames into a QImage. addFrame checks the layout through canShow,
 * works out the number of whole lines from the byte count and hands the bytes to a converter. A
 * grey or RGB frame replaces the picture, while a red, green or blue frame fills one byte of each
 * pixel in a picture that successive calls share. Rows are copied one by one because the frame's
 * row length and QImage's padded row length can differ.
 */
#include "scanning/scanned_page.h"

#include <cstring>

namespace vl::scanning {

namespace {

using Format = FrameLayout::Format;

// One sample of a row, 8-bit or the upper half of a 16-bit one.
inline uchar sampleAt(const uchar* row, int i, int depth)
{
    if (depth == 8) return row[i];
    // The copy reads the sample without needing an aligned address. The shift then keeps the upper
    // byte, so 0x12F0 becomes 0x12.
    quint16 wide = 0;
    std::memcpy(&wide, row + 2 * i, 2);
    return static_cast<uchar>(wide >> 8);
}

QImage grayPicture(const FrameLayout& f, const QByteArray& raw, int lines)
{
    const auto* data = reinterpret_cast<const uchar*>(raw.constData());
    if (f.depth == 1) {
        QImage picture(f.pixelsPerLine, lines, QImage::Format_Mono);
        // Index 1 is black here, as in the frame's own bits, so the rows can be copied without
        // inverting them.
        picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Rounds up to whole bytes: 10 pixels need (10 + 7) / 8 = 2. Padding at the end of the
        // frame's row is not copied.
        const int rowBytes = (f.pixelsPerLine + 7) / 8;
        for (int y = 0; y < lines; ++y) std::memcpy(picture.scanLine(y), data + qsizetype(y) * f.bytesPerLine, rowBytes);
        return picture;
    }
    QImage picture(f.pixelsPerLine, lines, QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        const uchar* row = data + qsizetype(y) * f.bytesPerLine;
        uchar* out = picture.scanLine(y);
        if (f.depth == 8) {
            std::memcpy(out, row, f.pixelsPerLine);
        } else {
            for (int x = 0; x < f.pixelsPerLine; ++x) out[x] = sampleAt(row, x, 16);
        }
    }
    return picture;
}

QImage rgbPicture(const FrameLayout& f, const QByteArray& raw, int lines)
{
    const auto* data = reinterpret_cast<const uchar*>(raw.constData());
    QImage picture(f.pixelsPerLine, lines, QImage::Format_RGB888);
    for (int y = 0; y < lines; ++y) {
        const uchar* row = data + qsizetype(y) * f.bytesPerLine;
        uchar* out = picture.scanLine(y);
        if (f.depth == 8) {
            std::memcpy(out, row, qsizetype(f.pixelsPerLine) * 3);
        } else {
            for (int i = 0; i < f.pixelsPerLine * 3; ++i) out[i] = sampleAt(row, i, 16);
        }
    }
    return picture;
}

// One channel of a three-pass scan into the colour picture.
void addChannel(QImage& picture, const FrameLayout& f, const QByteArray& raw, int lines, int channel)
{
    const auto* data = reinterpret_cast<const uchar*>(raw.constData());
    for (int y = 0; y < lines; ++y) {
        const uchar* row = data + qsizetype(y) * f.bytesPerLine;
        uchar* out = picture.scanLine(y);
        for (int x = 0; x < f.pixelsPerLine; ++x) out[3 * x + channel] = sampleAt(row, x, f.depth);
    }
}

} // namespace

bool ScannedPage::canShow(const FrameLayout& f)
{
    if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0) return false;
    switch (f.format) {
    case Format::Gray: return f.depth == 1 || f.depth == 8 || f.depth == 16;
    case Format::Rgb:
    case Format::Red:
    case Format::Green:
    case Format::Blue: return f.depth == 8 || f.depth == 16;
    case Format::Other: return false;
    }
    return false;
}

bool ScannedPage::addFrame(const FrameLayout& f, const QByteArray& raw)
{
    if (!canShow(f)) return false;
    const int samplesPerPixel = f.format == Format::Rgb ? 3 : 1;
    const qsizetype neededPerLine = f.depth == 1 ? (f.pixelsPerLine + 7) / 8
                                                 : qsizetype(f.pixelsPerLine) * samplesPerPixel * (f.depth / 8);
    // Longer rows are accepted as padded, but shorter ones would make the converters read past a
    // row's end. An RGB row of 100 pixels at 16 bits needs 100 * 3 * 2 = 600 bytes.
    if (f.bytesPerLine < neededPerLine) return false;
    // The division drops an unfinished last line: 1050 bytes at 100 per line give 10 lines.
    const int lines = int(raw.size() / f.bytesPerLine);
    if (lines == 0) return true;

    switch (f.format) {
    case Format::Gray: m_picture = grayPicture(f, raw, lines); return true;
    case Format::Rgb: m_picture = rgbPicture(f, raw, lines); return true;
    default: break;
    }
    const int channel = f.format == Format::Red ? 0 : f.format == Format::Green ? 1 : 2;
    // The first colour pass fixes the size for the later ones. Black leaves the channels still to
    // come at zero.
    if (m_picture.isNull()) {
        m_picture = QImage(f.pixelsPerLine, lines, QImage::Format_RGB888);
        m_picture.fill(Qt::black);
    }
    if (m_picture.format() != QImage::Format_RGB888 || m_picture.width() != f.pixelsPerLine) return false;
    // A longer pass is cut to the picture's height; a shorter one leaves its channel unchanged in
    // the rows below.
    addChannel(m_picture, f, raw, std::min(lines, m_picture.height()), channel);
    return true;
}

} // namespace vl::scanning
