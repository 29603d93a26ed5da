// Pictures from outside (store pictures, attachments, theme pictures): any bytes either decode or give
// a null picture, and a decoded one keeps the decoder's allocation limit. Under the fuzzer, its memory
// limit catches a header that makes the decoder allocate far beyond what the picture holds.
#include "fuzz_check.h"

#include "imaging/jpeg_file.h"

#include <QImageReader>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    for (const QSize atLeast : {QSize(35, 35), QSize(4000, 3000)}) {
        const QImage picture = decodeJpegScaled(bytes, atLeast);
        if (!picture.isNull()) FUZZ_CHECK(limit <= 0 || picture.sizeInBytes() <= limit);
    }
    return 0;
}
