#include "money.h"

namespace vl {

QString moneyGeneralForm(Money amount, const QString& decimalSeparator)
{
    const qint64 value = amount.tenThousandths;
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 10000);

    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += decimalSeparator + fraction;
    return text;
}

} // namespace vl
