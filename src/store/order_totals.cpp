/*
 * Turns the list of store items into the order's money figures and the texts that show them.
 * orderTotals works from the quantities, applyShipping stores a charge in each item, and
 * billingRows formats the result, taking both sums as arguments. Sums and products of money pass
 * through fitting, so an amount that does not fit ends in a VlError and not in a wrong figure.
 */
#include "order_totals.h"

#include "platform/vl_error.h"

#include <QLocale>

namespace vl {

namespace {

// Unwraps what checkedSum and checkedProduct return; an empty result becomes the error.
Money fitting(std::optional<Money> amount)
{
    if (!amount) throw VlError(QStringLiteral("The order's total is too large. Please order smaller quantities."));
    return *amount;
}

QString dollars(Money amount, const QString& decimalSeparator)
{
    return QLatin1Char('$') + moneyFixedForm(amount, decimalSeparator);
}

QString firstLineOf(const QString& text)
{
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
    return end < 0 ? text : text.left(end);
}

} // namespace

OrderTotals orderTotals(const QVector<TdbItem>& items)
{
    OrderTotals totals;
    for (const TdbItem& item : items) {
        totals.pieces += item.Quantity;
        // The product is checked before the sum: 3 pieces at $2.50 add $7.50.
        totals.subTotal = fitting(checkedSum(totals.subTotal, fitting(checkedProduct(item.Price, item.Quantity))));
    }
    return totals;
}

Money shippingCharge(const QVector<TdbShipping>& rules, qint32 itemId, qint32 quantity)
{
    // Both ends of a range count and the first match wins: with ranges 1-5 and 5-10, a quantity of
    // 5 takes the first charge.
    for (const TdbShipping& rule : rules)
        if (rule.ItemId == itemId && rule.FromQuantity <= quantity && quantity <= rule.ToQuantity) return rule.Charge;
    return {};
}

Money applyShipping(QVector<TdbItem>& items, const QVector<TdbShipping>& rules, Money subTotal)
{
    Money total;
    for (TdbItem& item : items) {
        item.Shipping = item.Quantity > 0 ? shippingCharge(rules, item.Id, item.Quantity) : Money{};
        total = fitting(checkedSum(total, item.Shipping));
    }
    // The sum itself is dropped. It is computed so that too large an order fails here, before
    // billingRows needs the same sum.
    fitting(checkedSum(subTotal, total));
    return total;
}

QString decimalSeparator()
{
    return QLocale::system().decimalPoint();
}

QString piecesLabelText(qint64 pieces)
{
    return QStringLiteral("  # Items: %1  ").arg(pieces);
}

QString subTotalLabelText(Money subTotal, const QString& decimalSeparator)
{
    return QStringLiteral("  Sub Total: $") + moneyGeneralForm(subTotal, decimalSeparator) + QStringLiteral("  ");
}

QVector<BillingRow> billingRows(const QVector<TdbItem>& items, Money subTotal, Money shippingTotal,
                                const QString& decimalSeparator)
{
    QVector<BillingRow> rows;
    for (const TdbItem& item : items) {
        if (item.Quantity <= 0) continue;
        rows.append({item.ItemNo, firstLineOf(item.Info), QString::number(item.Quantity),
                     dollars(item.Price, decimalSeparator),
                     dollars(fitting(checkedProduct(item.Price, item.Quantity)), decimalSeparator)});
    }
    const Money total = fitting(checkedSum(subTotal, shippingTotal));
    rows.append({{}, {}, {}, QStringLiteral("Total"), dollars(subTotal, decimalSeparator)});
    rows.append({{}, {}, {}, QStringLiteral("Shipping"), dollars(shippingTotal, decimalSeparator)});
    rows.append({{}, {}, {}, QStringLiteral("Total"), dollars(total, decimalSeparator)});
    return rows;
}

QList<OrderedItem> orderedItems(const QVector<TdbItem>& items)
{
    QList<OrderedItem> ordered;
    // Unlike billingRows this keeps items of quantity 0, so the result matches the input entry for
    // entry.
    for (const TdbItem& item : items) ordered.append({item.Id, item.Quantity, item.Price, item.Shipping});
    return ordered;
}

} // namespace vl
