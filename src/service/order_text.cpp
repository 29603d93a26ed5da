/*
 * Turns the list of items into the text and the two sums an order carries. An item with quantity 0
 * adds to none of them: the text and the shipping sum skip it, and the subtotal multiplies its
 * price by 0.
 */
#include "order_text.h"

namespace vl {

QString orderItemsText(const QList<OrderedItem>& items, const QString& decimalSeparator)
{
    QString text;
    for (const OrderedItem& item : items) {
        if (item.quantity <= 0) continue;
        // One item reads "<item_id=7;quantity=2;price=12.5;shipping=3>" when the separator is a
        // point.
        text += QStringLiteral("<item_id=") + QString::number(item.id) + QStringLiteral(";quantity=") +
                QString::number(item.quantity) + QStringLiteral(";price=") +
                moneyGeneralForm(item.price, decimalSeparator) + QStringLiteral(";shipping=") +
                moneyGeneralForm(item.shipping, decimalSeparator) + QLatin1Char('>');
    }
    return text;
}

Money orderSubTotal(const QList<OrderedItem>& items)
{
    Money sum;
    for (const OrderedItem& item : items) sum = sum + item.price * item.quantity;
    return sum;
}

Money orderShippingTotal(const QList<OrderedItem>& items)
{
    Money sum;
    for (const OrderedItem& item : items) {
        // Shipping counts once per item, not per piece: quantity 3 with shipping 5 adds 5.
        if (item.quantity > 0) sum = sum + item.shipping;
    }
    return sum;
}

} // namespace vl
