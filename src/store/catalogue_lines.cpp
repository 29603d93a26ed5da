/*
 * Turns the service's catalogue replies into shipping rules and store items. A LineReader made for
 * each reply holds a position that only moves forward, and the reading loops ask it for one field
 * after another in the record's fixed order. Lines may run out only between two records; running
 * out inside one, or a number that cannot be parsed, throws, so the caller gets the complete list
 * or none.
 */
#include "catalogue_lines.h"

#include "platform/vl_error.h"

namespace vl {

namespace {

const QString kEndOfInfo = QStringLiteral("end_item_info");

// Walks a reply's lines in order; every failure names the reply line (the first data line is line 1,
// after "success") and what it should have held.
class LineReader {
public:
    LineReader(const QStringList& lines, QString replyName, QString decimalSeparator)
        : m_lines(lines), m_replyName(std::move(replyName)), m_separator(std::move(decimalSeparator))
    {
    }

    bool atEnd() const { return m_next >= m_lines.size(); }

    QString line(const QString& what)
    {
        if (atEnd()) fail(QStringLiteral("it ends where %1 should follow").arg(what));
        return m_lines.at(m_next++);
    }

    QString value(const QString& what)
    {
        const QString text = line(what);
        // Without a "=" indexOf gives -1 and mid(0) returns the whole line; "key=a=b" gives "a=b".
        return text.mid(text.indexOf(QLatin1Char('=')) + 1);
    }

    qint32 integer(const QString& what)
    {
        const QString text = value(what);
        bool ok = false;
        // An empty value and a number beyond 32 bits also clear `ok`, so neither passes as 0.
        const qint32 number = text.toInt(&ok);
        if (!ok) failAtLast(QStringLiteral("a whole number (%1)").arg(what));
        return number;
    }

    Money money(const QString& what)
    {
        const std::optional<Money> amount = moneyFromServiceText(value(what), m_separator);
        if (!amount) failAtLast(QStringLiteral("an amount (%1)").arg(what));
        return *amount;
    }

    [[noreturn]] void fail(const QString& detail) const
    {
        throw VlError(QStringLiteral("The %1 from the service could not be read: %2.").arg(m_replyName, detail));
    }

private:
    [[noreturn]] void failAtLast(const QString& expected) const
    {
        // The position has already moved on, so m_next is the bad line's number counted from 1
        // while its text is at m_next - 1. Both texts go into one arg call, so a "%3" inside the
        // service's line is not taken for a placeholder.
        fail(QStringLiteral("line %1 (\"%2\") should hold %3").arg(m_next).arg(m_lines.at(m_next - 1), expected));
    }

    // Held by reference: the list must outlive the reader.
    const QStringList& m_lines;
    QString m_replyName;
    QString m_separator;
    qsizetype m_next = 0;
};

} // namespace

QVector<TdbShipping> readShippingRules(const QStringList& lines, const QString& decimalSeparator)
{
    LineReader reader(lines, QStringLiteral("shipping rules"), decimalSeparator);
    QVector<TdbShipping> rules;
    // With six lines the first four make a rule, the other two begin a second one, and its missing
    // third field throws.
    while (!reader.atEnd()) {
        TdbShipping rule;
        rule.ItemId = reader.integer(QStringLiteral("the item id of a rule"));
        rule.FromQuantity = reader.integer(QStringLiteral("the smallest quantity of a rule"));
        rule.ToQuantity = reader.integer(QStringLiteral("the largest quantity of a rule"));
        rule.Charge = reader.money(QStringLiteral("the charge of a rule"));
        rules.append(rule);
    }
    return rules;
}

QVector<TdbItem> readStoreItems(const QStringList& lines, const QString& decimalSeparator)
{
    LineReader reader(lines, QStringLiteral("supplies list"), decimalSeparator);
    QVector<TdbItem> items;
    while (!reader.atEnd()) {
        TdbItem item;
        item.Id = reader.integer(QStringLiteral("the id of an item"));
        item.ItemNo = reader.value(QStringLiteral("the number of item %1").arg(item.Id));
        const QString name = QStringLiteral("item %1").arg(item.ItemNo);
        // Read only to step over it; otherwise this line would become the first one of the
        // description.
        reader.line(QStringLiteral("the description of %1").arg(name));

        QStringList info;
        for (;;) {
            // Tested before each read so that a missing end line gets its own message; line()
            // therefore cannot fail below and needs no field name.
            if (reader.atEnd())
                reader.fail(QStringLiteral("the description of %1 has no closing \"%2\" line").arg(name, kEndOfInfo));
            QString line = reader.line(QString());
            if (line == kEndOfInfo) break;
            info.append(std::move(line));
        }
        item.Info = info.join(QStringLiteral("\r\n"));

        item.QuantityStep = reader.integer(QStringLiteral("the quantity step of %1").arg(name));
        item.MinQuantity = reader.integer(QStringLiteral("the minimum quantity of %1").arg(name));
        item.Price = reader.money(QStringLiteral("the price of %1").arg(name));
        item.PriceText = reader.value(QStringLiteral("the price text of %1").arg(name));
        item.PictureUrl = reader.value(QStringLiteral("the picture address of %1").arg(name));
        items.append(std::move(item));
    }
    return items;
}

} // namespace vl
