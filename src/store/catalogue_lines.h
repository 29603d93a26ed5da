#pragma once

#include "store_records.h"

#include <QStringList>
#include <QVector>

namespace vl {

// The catalogue replies are read positionally: a "key=value" line gives the text after its first
// "=" (the key is not checked), so the lines must come in their fixed order. A reply that does not
// follow it is refused as a whole with VlError, whose message names the line and what was expected.

// Four lines per rule until the lines run out: item id, from quantity, to quantity, charge.
QVector<TdbShipping> readShippingRules(const QStringList& lines, const QString& decimalSeparator);

// Per item until the lines run out: id, item number, one skipped line, the description lines up to
// a line that is exactly "end_item_info" (joined by CR LF), quantity step, minimum quantity, price,
// price text, picture address. Every item starts with quantity 0 and no picture file.
QVector<TdbItem> readStoreItems(const QStringList& lines, const QString& decimalSeparator);

} // namespace vl
