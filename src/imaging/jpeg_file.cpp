#include "imaging/jpeg_file.h"

#include "platform/vl_error.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <bit>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace vl {
namespace {

constexpr int kJpegQuality = 100;
constexpr int kMaxJpegSide = 65500;  // the format's own limit
constexpr qsizetype kMaxCommentBytes = 65533;  // a marker segment's length field counts itself too

// libjpeg reports a fatal error through error_exit, which must not return (its default ends the
// process). We jump back to the step that was running. Each step is a small function that sets its
// own jump point and keeps only plain data alive, so the jump never skips a destructor.
struct ErrorTrap {
    jpeg_error_mgr mgr;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

// Corrupt-data warnings are tolerated, as picture viewers do; a file that ends early is not, since
// libjpeg would hand back a picture padded with grey. Nothing is printed.
void noteWarning(j_common_ptr cinfo, int level)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) trap->truncated = true;
}

jpeg_error_mgr* installTrap(ErrorTrap& trap)
{
    jpeg_error_mgr* mgr = jpeg_std_error(&trap.mgr);
    mgr->error_exit = jumpOnError;
    mgr->emit_message = noteWarning;
    trap.message[0] = '\0';
    trap.truncated = false;
    return mgr;
}

// ---- encoding ------------------------------------------------------------------------------------

// RGB rows, transparent parts laid on white so that icons keep their look.
QImage opaqueRgb(const QImage& bitmap)
{
    if (!bitmap.hasAlphaChannel()) return bitmap.convertToFormat(QImage::Format_RGB888);
    QImage canvas(bitmap.size(), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(bitmap.devicePixelRatio());
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, bitmap);
    painter.end();
    return canvas.convertToFormat(QImage::Format_RGB888);
}

// libjpeg writes straight into the bytes the caller gets, sized for the raw picture up front: no
// buffer that doubles (copying all it holds each time) and no copy of it at the end. Pages of the
// reservation that the stream does not reach are never touched.
struct ByteArrayDestination {
    jpeg_destination_mgr mgr;  // first member: libjpeg hands back a pointer to it
    QByteArray* bytes;

    static ByteArrayDestination& of(j_compress_ptr cinfo) { return *reinterpret_cast<ByteArrayDestination*>(cinfo->dest); }

    static void init(j_compress_ptr cinfo)
    {
        ByteArrayDestination& d = of(cinfo);
        d.mgr.next_output_byte = reinterpret_cast<JOCTET*>(d.bytes->data());
        d.mgr.free_in_buffer = static_cast<size_t>(d.bytes->size());
    }
    // The reservation is full (a stream larger than the raw picture): twice the room.
    static boolean grow(j_compress_ptr cinfo)
    {
        ByteArrayDestination& d = of(cinfo);
        const qsizetype used = d.bytes->size();
        try {
            d.bytes->resize(used * 2);
        } catch (const std::bad_alloc&) {
            ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
        }
        d.mgr.next_output_byte = reinterpret_cast<JOCTET*>(d.bytes->data()) + used;
        d.mgr.free_in_buffer = static_cast<size_t>(d.bytes->size() - used);
        return TRUE;
    }
    static void term(j_compress_ptr cinfo)
    {
        ByteArrayDestination& d = of(cinfo);
        d.bytes->truncate(d.bytes->size() - static_cast<qsizetype>(d.mgr.free_in_buffer));
    }
};

// Fills `dest.bytes` with the JPEG stream of the RGB888 rows.
bool compressRows(jpeg_compress_struct& cinfo, ErrorTrap& trap, const QImage& rgb, const QByteArray& comment,
                  ByteArrayDestination& dest)
{
    if (setjmp(trap.jump)) return false;
    jpeg_create_compress(&cinfo);
    dest.mgr.init_destination = ByteArrayDestination::init;
    dest.mgr.empty_output_buffer = ByteArrayDestination::grow;
    dest.mgr.term_destination = ByteArrayDestination::term;
    cinfo.dest = &dest.mgr;
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    // Quality alone still halves the colour resolution; keep every component at full resolution.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (!comment.isEmpty())
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.constData()),
                          static_cast<unsigned int>(comment.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

QByteArray encodeJpeg(const QImage& bitmap, const QByteArray& comment)
{
    if (comment.size() > kMaxCommentBytes) throw VlError(QStringLiteral("JPEG encoding failed: the comment is too long"));
    if (bitmap.isNull()) throw VlError(QStringLiteral("JPEG encoding failed: the picture is empty"));
    if (bitmap.width() > kMaxJpegSide || bitmap.height() > kMaxJpegSide)
        throw VlError(QStringLiteral("JPEG encoding failed: the picture is too large"));
    const QImage rgb = opaqueRgb(bitmap);
    if (rgb.isNull()) throw VlError(QStringLiteral("JPEG encoding failed: out of memory"));

    // The raw pixels and the headers: what a photograph at quality 100 stays below.
    QByteArray bytes(qsizetype(rgb.width()) * rgb.height() * 3 + 4096 + comment.size(), Qt::Uninitialized);
    ErrorTrap trap;
    jpeg_compress_struct cinfo{};
    cinfo.err = installTrap(trap);
    ByteArrayDestination dest{{}, &bytes};
    const bool ok = compressRows(cinfo, trap, rgb, comment, dest);
    jpeg_destroy_compress(&cinfo);
    if (!ok) throw VlError(QStringLiteral("JPEG encoding failed: ") + QString::fromLocal8Bit(trap.message));
    return bytes;
}

// ---- decoding ------------------------------------------------------------------------------------

enum class RowLayout { Rgb32, Gray8, Cmyk };

// The limit Qt's own readers keep (QImageReader::allocationLimit), in bytes; 0 when there is none.
qint64 allocationLimitBytes()
{
    const int limitMb = QImageReader::allocationLimit();
    return limitMb > 0 ? qint64(limitMb) * 1024 * 1024 : 0;
}

// A file in several scans (progressive, or its colours one scan each) is decoded through a buffer of
// the whole picture's DCT coefficients, at full size whatever the output scale: a header of a few
// hundred bytes can claim gigabytes of it. Such a file is refused by what its header claims, and the
// decoder itself may allocate no more than the limit either (it fails instead of growing).
bool decoderMemoryFits(jpeg_decompress_struct& cinfo)
{
    const qint64 limit = allocationLimitBytes();
    if (limit == 0) return true;
    cinfo.mem->max_memory_to_use = static_cast<long>(limit);
    if (!jpeg_has_multiple_scans(&cinfo)) return true;
    const qint64 coefficients = qint64(cinfo.image_width) * cinfo.image_height * cinfo.num_components;
    return coefficients * qint64(sizeof(JCOEF)) <= limit;
}

bool readHeader(jpeg_decompress_struct& cinfo, ErrorTrap& trap, const QByteArray& data, QSize atLeast,
                RowLayout& layout)
{
    if (setjmp(trap.jump)) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!decoderMemoryFits(cinfo)) return false;

    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        layout = RowLayout::Gray8;
        cinfo.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        layout = RowLayout::Cmyk;
        cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        layout = RowLayout::Rgb32;
        // The byte order of QImage::Format_RGB32 (0xffRRGGBB in native order).
        cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        break;
    }

    for (const unsigned denominator : {8u, 4u, 2u, 1u}) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = denominator;
        jpeg_calc_output_dimensions(&cinfo);
        if (static_cast<int>(cinfo.output_width) >= atLeast.width()
            && static_cast<int>(cinfo.output_height) >= atLeast.height())
            break;
    }
    if (cinfo.scale_denom > 1) {
        // A reduced picture is only ever shrunk further: the cheap colour upsampling and DCT lose
        // nothing visible there.
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.dct_method = JDCT_IFAST;
    }
    return !trap.truncated;
}

void cmykToRgb32(const JSAMPLE* cmyk, QRgb* out, JDIMENSION width, bool inverted)
{
    // Adobe's writers store CMYK inverted (0 = full ink); others store it plainly.
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

bool decodeRows(jpeg_decompress_struct& cinfo, ErrorTrap& trap, QImage& image, RowLayout layout)
{
    if (setjmp(trap.jump)) return false;
    jpeg_start_decompress(&cinfo);
    JSAMPARRAY cmykRow = nullptr;
    if (layout == RowLayout::Cmyk)
        cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                             cinfo.output_width * 4, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar* line = image.scanLine(static_cast<int>(cinfo.output_scanline));
        if (cmykRow) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            cmykToRgb32(cmykRow[0], reinterpret_cast<QRgb*>(line), cinfo.output_width, cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW row = line;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        if (trap.truncated) return false;
    }
    jpeg_finish_decompress(&cinfo);
    return !trap.truncated;
}

// A header claiming a gigantic picture cannot make us reserve gigabytes for its rows either.
bool withinAllocationLimit(const jpeg_decompress_struct& cinfo, RowLayout layout)
{
    const qint64 limit = allocationLimitBytes();
    const qint64 bytes = qint64(cinfo.output_width) * cinfo.output_height * (layout == RowLayout::Gray8 ? 1 : 4);
    return limit == 0 || bytes <= limit;
}

} // namespace

bool pictureFileTooLarge(qint64 bytes)
{
    const qint64 limit = allocationLimitBytes();
    return limit > 0 && bytes > limit;
}

QByteArray encodeBitmapAsJpeg(const QImage& bitmap, const QByteArray& comment) { return encodeJpeg(bitmap, comment); }

bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& path, const QByteArray& comment)
{
    const QByteArray bytes = encodeJpeg(bitmap, comment);
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VlError(QStringLiteral("Cannot write the file \"%1\": %2").arg(path, file.errorString()));
    return true;
}

QByteArray readJpegComment(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The segments before the picture data, up to the first comment: two bytes of marker, two of length.
    if (file.read(2) != QByteArray("\xFF\xD8", 2)) return {};
    for (;;) {
        const QByteArray head = file.read(4);
        if (head.size() < 4 || static_cast<uchar>(head[0]) != 0xFF) return {};
        const auto marker = static_cast<uchar>(head[1]);
        if (marker == 0xDA || marker == 0xD9) return {};  // start of scan or end of picture: no comment
        const int length = (static_cast<uchar>(head[2]) << 8) | static_cast<uchar>(head[3]);
        if (length < 2) return {};
        if (marker == 0xFE) {
            const QByteArray comment = file.read(length - 2);
            return comment.size() == length - 2 ? comment : QByteArray();
        }
        if (!file.seek(file.pos() + length - 2)) return {};
    }
}

bool looksLikeJpeg(const QByteArray& data)
{
    return data.size() >= 3 && static_cast<uchar>(data[0]) == 0xFF && static_cast<uchar>(data[1]) == 0xD8
           && static_cast<uchar>(data[2]) == 0xFF;
}

QImage decodeJpegScaled(const QByteArray& data, QSize atLeast)
{
    ErrorTrap trap;
    jpeg_decompress_struct cinfo{};
    cinfo.err = installTrap(trap);
    RowLayout layout = RowLayout::Rgb32;
    QImage image;
    if (readHeader(cinfo, trap, data, atLeast, layout) && withinAllocationLimit(cinfo, layout)) {
        const auto format = layout == RowLayout::Gray8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
        image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), format);
        if (image.isNull() || !decodeRows(cinfo, trap, image, layout)) image = QImage();
    }
    jpeg_destroy_decompress(&cinfo);
    return image;
}

namespace {

// Adds one RGB888 row into the running sums of its blocks: `Factor` pixels a block, the last block
// of the row taking the `width % Factor` pixels left over. The factor is a template argument so the
// inner loop unrolls; this runs over every pixel of every scanned page.
template <int Factor>
void addRowToBlockSums(const uchar* in, int width, quint32* sum)
{
    const int wholeBlocks = width / Factor;
    for (int b = 0; b < wholeBlocks; ++b, sum += 3) {
        quint32 red = 0, green = 0, blue = 0;
        for (int k = 0; k < Factor; ++k, in += 3) {
            red += in[0];
            green += in[1];
            blue += in[2];
        }
        sum[0] += red;
        sum[1] += green;
        sum[2] += blue;
    }
    for (int k = wholeBlocks * Factor; k < width; ++k, in += 3) {
        sum[0] += in[0];
        sum[1] += in[1];
        sum[2] += in[2];
    }
}

// Each `Factor` × `Factor` block of an RGB888 picture averaged into one pixel (the blocks at the right
// and bottom edges may be smaller), the way the decoder's reduced DCT sees it. Done here rather than
// by QImage::scaled, which would first convert a whole page to 32 bits.
template <int Factor>
QImage averagedBlocks(const QImage& rgb, QSize reduced)
{
    QImage out(reduced, QImage::Format_RGB32);
    if (out.isNull()) return out;
    const int width = rgb.width(), height = rgb.height(), outWidth = reduced.width();
    std::vector<quint32> sums(size_t(outWidth) * 3);
    for (int y = 0; y < reduced.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = y * Factor;
        const int rows = std::min(Factor, height - top);
        for (int r = 0; r < rows; ++r) addRowToBlockSums<Factor>(rgb.constScanLine(top + r), width, sums.data());
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const quint32* sum = sums.data();
        int x = 0;
        // Whole blocks hold Factor² pixels, a power of two: a shift instead of three divisions a pixel.
        if (rows == Factor) {
            constexpr int shift = std::countr_zero(unsigned(Factor * Factor));
            constexpr quint32 half = Factor * Factor / 2;
            for (const int whole = width / Factor; x < whole; ++x, sum += 3)
                line[x] = qRgb(int((sum[0] + half) >> shift), int((sum[1] + half) >> shift), int((sum[2] + half) >> shift));
        }
        for (; x < outWidth; ++x, sum += 3) {
            const quint32 count = quint32(rows * std::min(Factor, width - x * Factor));
            line[x] = qRgb(int((sum[0] + count / 2) / count), int((sum[1] + count / 2) / count), int((sum[2] + count / 2) / count));
        }
    }
    return out;
}

QImage averagedBlocks(const QImage& rgb, int factor, QSize reduced)
{
    switch (factor) {
    case 8: return averagedBlocks<8>(rgb, reduced);
    case 4: return averagedBlocks<4>(rgb, reduced);
    default: return averagedBlocks<2>(rgb, reduced);
    }
}

} // namespace

QImage reducedAtLeast(const QImage& picture, QSize atLeast)
{
    // The decoder's choice: the strongest reduction whose result is still large enough.
    for (const int denominator : {8, 4, 2}) {
        const QSize reduced((picture.width() + denominator - 1) / denominator, (picture.height() + denominator - 1) / denominator);
        if (reduced.width() < atLeast.width() || reduced.height() < atLeast.height()) continue;
        if (picture.format() == QImage::Format_RGB888) return averagedBlocks(picture, denominator, reduced);
        return picture.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

QImage readJpegScaled(const QString& path, QSize atLeast)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || pictureFileTooLarge(file.size())) return {};
    return decodeJpegScaled(file.readAll(), atLeast);
}

} // namespace vl
