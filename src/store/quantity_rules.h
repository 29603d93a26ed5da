#pragma once

#include "store_records.h"

#include <QString>

namespace vl {

// The quantity a quantity field's text stands for: a whole number without sign. Empty text or
// anything else is 0; digits beyond what 64 bits hold count as the largest such number.
qint64 quantityOfEntry(const QString& text);

// The largest quantity of an item that can be ordered: it fits the 32-bit quantity, and the
// quantity times the price fits the money type.
qint32 maxQuantity(Money price);

struct QuantityCheck {
    bool valid = true;
    qint64 corrected = 0;  // what the field becomes when not valid
};

// Quantity 0 is always valid. Otherwise, in this order: not a multiple of a step above 0 → the next
// multiple above; below a minimum above 0 → the minimum; above maxQuantity → the largest valid
// quantity below it (0 when there is none). A correction never goes above maxQuantity.
QuantityCheck checkQuantity(const TdbItem& item, qint64 quantity);

} // namespace vl
