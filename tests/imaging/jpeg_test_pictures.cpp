/*
 * Makes JPEG streams with known properties in memory through libjpeg, and reads back what the
 * tests compare. Each encoder constructs a Compressor, which sets up libjpeg with its defaults,
 * adjusts those settings where needed and passes compress() a callback that yields one row of
 * samples at a time. libjpeg errors surface as exceptions. The other helpers generate a repeatable
 * picture, read a stream's sampling factors, move bytes to and from disk and measure how far two
 * pictures differ.
 */
#include "jpeg_test_pictures.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace vl::test {
namespace {

// The fixtures are well formed; a libjpeg error here is a broken test, not a case under test.
[[noreturn]] void throwOnError(j_common_ptr cinfo)
{
    // libjpeg requires that this handler never return; its default one ends the process, and the
    // whole test run with it.
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw std::runtime_error(message);
}

// libjpeg keeps pointers to err, buffer and size while it works, so an instance must stay where it
// was constructed.
struct Compressor {
    jpeg_error_mgr err{};
    jpeg_compress_struct cinfo{};
    // Null with size 0 makes libjpeg allocate the output with malloc and enlarge it as needed;
    // freeing it is left to the destructor.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor(int width, int height, int components, J_COLOR_SPACE space)
    {
        cinfo.err = jpeg_std_error(&err);
        err.error_exit = throwOnError;
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = components;
        cinfo.in_color_space = space;
        // Derives the defaults from in_color_space, which must be set before; it also resets
        // quality and sampling, so callers change those after construction.
        jpeg_set_defaults(&cinfo);
    }
    ~Compressor()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }

    template <typename RowAt>
    QByteArray compress(RowAt rowAt)
    {
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = rowAt(static_cast<int>(cinfo.next_scanline));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        // Finishing flushes the last bytes and sets buffer and size; QByteArray then copies them,
        // so the result outlives this object.
        jpeg_finish_compress(&cinfo);
        return QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    }
};

} // namespace

QImage photoLike(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB888);
    // Equal sizes and seeds give equal pictures. Seeds 97 apart share their gradients through
    // phase but differ in noise.
    quint32 state = seed * 2654435761u + 1u;
    const double phase = (seed % 97) / 97.0 * 6.283;
    for (int y = 0; y < size.height(); ++y) {
        uchar* p = image.scanLine(y);
        const double fy = double(y) / size.height();
        for (int x = 0; x < size.width(); ++x) {
            const double fx = double(x) / size.width();
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The low four bits, 0 to 15, become -8 to 7, and one value shifts all three channels
            // of the pixel.
            const int noise = int(state & 15u) - 8;
            const int r = int(128 + 100 * std::sin(3.1 * fx + phase) * std::cos(2.3 * fy));
            const int g = int(120 + 90 * std::sin(2.0 * fy + 1.7 * fx + phase));
            const int b = int(110 + 80 * std::cos(4.2 * fx * fy + phase));
            *p++ = uchar(std::clamp(r + noise, 0, 255));
            *p++ = uchar(std::clamp(g + noise, 0, 255));
            *p++ = uchar(std::clamp(b + noise, 0, 255));
        }
    }
    return image;
}

QByteArray encodeRgbJpeg(const QImage& image, int quality, Chroma chroma, Scans scans)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Compressor c(rgb.width(), rgb.height(), 3, JCS_RGB);
    jpeg_set_quality(&c.cinfo, quality, TRUE);
    // Factor 2 for the first component against 1 for the others stores chroma at half width and
    // half height.
    const int factor = chroma == Chroma::Subsampled420 ? 2 : 1;
    c.cinfo.comp_info[0].h_samp_factor = c.cinfo.comp_info[0].v_samp_factor = factor;
    for (int i = 1; i < c.cinfo.num_components; ++i)
        c.cinfo.comp_info[i].h_samp_factor = c.cinfo.comp_info[i].v_samp_factor = 1;
    if (scans == Scans::Progressive) jpeg_simple_progression(&c.cinfo);
    return c.compress([&](int y) { return const_cast<JSAMPROW>(rgb.constScanLine(y)); });
}

QByteArray encodeGrayJpeg(int width, int height, uchar level)
{
    Compressor c(width, height, 1, JCS_GRAYSCALE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width), level);
    return c.compress([&](int) { return row.data(); });
}

QByteArray encodeAdobeCmykJpeg(int width, int height, const uchar (&invertedCmyk)[4])
{
    Compressor c(width, height, 4, JCS_CMYK);  // libjpeg writes the Adobe marker for CMYK
    std::vector<JSAMPLE> row;
    // Four samples per pixel: a width of 3 gives a row of 12 bytes, reused for every line.
    for (int x = 0; x < width; ++x) row.insert(row.end(), invertedCmyk, invertedCmyk + 4);
    return c.compress([&](int) { return row.data(); });
}

std::vector<std::pair<int, int>> samplingFactors(const QByteArray& jpeg)
{
    jpeg_error_mgr err{};
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = throwOnError;
    jpeg_create_decompress(&cinfo);
    std::vector<std::pair<int, int>> factors;
    try {
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                     static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        for (int i = 0; i < cinfo.num_components; ++i)
            factors.emplace_back(cinfo.comp_info[i].h_samp_factor, cinfo.comp_info[i].v_samp_factor);
    } catch (...) {
        // The decompressor has no owner object, so it is released on both the failing and the
        // normal path.
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    jpeg_destroy_decompress(&cinfo);
    return factors;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test fixture " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int maxChannelDifference(const QImage& a, const QImage& b)
{
    // 256 is more than two 8-bit channels can differ, so a size mismatch fails any sensible
    // tolerance.
    if (a.size() != b.size()) return 256;
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < ra.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(ra.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(rb.constScanLine(y));
        for (int x = 0; x < ra.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
        }
    }
    return worst;
}

} // namespace vl::test
