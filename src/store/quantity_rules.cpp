/*
 * Reads a typed quantity and holds it against an item's step, its minimum and the largest amount
 * its price allows. Text goes through quantityOfEntry and the number on to checkQuantity, which
 * works in 64 bits so that oversized entries can still be compared with the 32-bit limit.
 */
#include "quantity_rules.h"

#include <algorithm>
#include <limits>

namespace vl {

namespace {

// The largest quantity at most `limit` that keeps the step and the minimum; 0 when none does.
qint64 largestValidUpTo(const TdbItem& item, qint64 limit)
{
    // Rounds down: limit 100 with step 30 gives 90, or 0 when the minimum is 95.
    const qint64 stepped = item.QuantityStep > 0 ? limit - limit % item.QuantityStep : limit;
    return stepped > 0 && stepped >= item.MinQuantity ? stepped : 0;
}

} // namespace

qint64 quantityOfEntry(const QString& text)
{
    if (text.isEmpty()) return 0;
    qint64 quantity = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return 0;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, so the value stops at the maximum and further digits keep it
        // there.
        if (quantity > (std::numeric_limits<qint64>::max() - digit) / 10)
            quantity = std::numeric_limits<qint64>::max();
        else
            quantity = quantity * 10 + digit;
    }
    return quantity;
}

qint32 maxQuantity(Money price)
{
    constexpr qint64 kMaxQuantity = std::numeric_limits<qint32>::max();
    // The magnitude is taken in unsigned arithmetic, because the lowest qint64 has no positive
    // counterpart.
    const qint64 value = price.tenThousandths;
    // A negative price may reach one further, but the same bound keeps it simple and safe.
    const quint64 unit = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    if (unit == 0) return static_cast<qint32>(kMaxQuantity);
    const quint64 fitting = static_cast<quint64>(std::numeric_limits<qint64>::max()) / unit;
    return static_cast<qint32>(std::min<quint64>(static_cast<quint64>(kMaxQuantity), fitting));
}

QuantityCheck checkQuantity(const TdbItem& item, qint64 quantity)
{
    if (quantity <= 0) return {};
    const qint64 limit = maxQuantity(item.Price);
    if (quantity > limit) return {false, largestValidUpTo(item, limit)};
    qint64 corrected = 0;
    // With step 5 an entry of 7 becomes (1 + 1) * 5 = 10.
    if (item.QuantityStep > 0 && quantity % item.QuantityStep != 0)
        corrected = (quantity / item.QuantityStep + 1) * item.QuantityStep;
    else if (item.MinQuantity > 0 && quantity < item.MinQuantity)
        corrected = item.MinQuantity;
    else
        return {};
    return {false, corrected > limit ? largestValidUpTo(item, limit) : corrected};
}

} // namespace vl
