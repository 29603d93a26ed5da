#pragma once

#include "store_records.h"

#include "service/order_text.h"

#include <QList>
#include <QString>
#include <QVector>

namespace vl {

// The separator prices are read from the service's lines and shown with: the system's decimal point.
QString decimalSeparator();

// The order's running state: pieces ordered (the sum of the quantities) and the sub-total.
struct OrderTotals {
    qint64 pieces = 0;
    Money subTotal;
};

// The totals over every item's Quantity. Raises VlError when the sub-total does not fit the money
// type (each item's quantity is kept within maxQuantity, but several items together may not be).
OrderTotals orderTotals(const QVector<TdbItem>& items);

// The charge of the first rule for the item whose range holds the quantity; 0 when none matches.
Money shippingCharge(const QVector<TdbShipping>& rules, qint32 itemId, qint32 quantity);

// Sets each item's Shipping (0 for an item not ordered) and returns the shipping total; VlError
// when the total, or the order's total with `subTotal`, does not fit the money type.
Money applyShipping(QVector<TdbItem>& items, const QVector<TdbShipping>& rules, Money subTotal);

// The header labels of both store pages.
QString piecesLabelText(qint64 pieces);                                 // "  # Items: 5  "
QString subTotalLabelText(Money subTotal, const QString& decimalSeparator);  // "  Sub Total: $3  "

// One row of the order summary's list: item number, description, quantity, price, total.
struct BillingRow {
    QString itemNo;
    QString description;
    QString quantity;
    QString price;
    QString total;
};

// A row per ordered item (the first line of its description; prices in the fixed form), then the
// three closing rows "Total", "Shipping", "Total" with the sub-total, the shipping total and both.
QVector<BillingRow> billingRows(const QVector<TdbItem>& items, Money subTotal, Money shippingTotal,
                                const QString& decimalSeparator);

// The items as the order sends them.
QList<OrderedItem> orderedItems(const QVector<TdbItem>& items);

} // namespace vl
