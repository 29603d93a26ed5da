#pragma once

#include "order_totals.h"
#include "store_records.h"

#include <QVector>

namespace vl {

// What the two store pages share: the catalogue and rules of the current opening, and the order.
struct StoreState {
    QVector<TdbItem> items;
    QVector<TdbShipping> rules;
    OrderTotals totals;  // pieces ordered and sub-total, as the last total computation left them
    Money shippingTotal;
};

} // namespace vl
