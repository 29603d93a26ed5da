// The store's item records and shipping rules: a reply is taken whole or refused, and every picture an
// accepted item names is kept inside Temp/.
#include "fuzz_check.h"

#include "platform/vl_error.h"
#include "service/reply_lines.h"
#include "store/catalogue_lines.h"
#include "store/picture_names.h"

#include <QDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    if (size == 0) return 0;
    // The first byte picks the decimal separator the reader is given.
    const QString separator = (data[0] & 1) ? QStringLiteral(",") : QStringLiteral(".");
    const QStringList lines = splitReplyLines(QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
    try {
        readShippingRules(lines, separator);
    } catch (const VlError&) {
    }
    try {
        const QVector<TdbItem> items = readStoreItems(lines, separator);
        const QString temp = QStringLiteral("/opt/vellora/Temp/");
        for (qsizetype n = 0; n < items.size(); ++n)
            if (const std::optional<QString> file = localPictureFile(temp, QStringLiteral("1234"), int(n), items[n].PictureUrl))
                FUZZ_CHECK(file->startsWith(temp) && QDir::cleanPath(*file).startsWith(QDir::cleanPath(temp)));
    } catch (const VlError&) {
    }
    return 0;
}
