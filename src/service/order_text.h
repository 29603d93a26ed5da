#pragma once

#include "money.h"

#include <QList>
#include <QString>

namespace vl {

// One item of the store's list as the order sends it.
struct OrderedItem {
    qint32 id = 0;
    qint32 quantity = 0;  // 0 = not ordered
    Money price;          // unit price
    Money shipping;       // shipping charge of this item (set by the order summary)
};

// "<item_id=…;quantity=…;price=…;shipping=…>" for every item with a quantity above 0, in list
// order, nothing between them; money in the general form.
QString orderItemsText(const QList<OrderedItem>& items, const QString& decimalSeparator);
// The sum of quantity × price over the items.
Money orderSubTotal(const QList<OrderedItem>& items);
// The sum of the shipping charges of the ordered items.
Money orderShippingTotal(const QList<OrderedItem>& items);

} // namespace vl
