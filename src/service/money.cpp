/*
 * Formats, parses and calculates money held as whole ten-thousandths, so 12.5 is 125000 and no
 * floating point takes part. Service text enters through moneyFromServiceText, which may try
 * moneyFromText twice; that one splits the text and decides the rounding, and composeAmount builds
 * the number and checks its range. Unreadable text and results out of range come back as an empty
 * optional.
 */
#include "money.h"

#include <limits>

namespace vl {

namespace {

// The scale must stay ten to the power of kDecimals, since parsing pads by one and formatting
// divides by the other.
constexpr qint64 kScale = 10000;
constexpr int kDecimals = 4;

quint64 magnitudeOf(qint64 value)
{
    // Negating after the cast to unsigned also works for the lowest qint64, which has no positive
    // counterpart.
    return value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
}

// Ten-thousandths from whole and fraction digits (the fraction already cut to four digits) and the
// rounding of the digits that were cut; nothing when the result does not fit.
std::optional<qint64> composeAmount(bool negative, const QString& whole, const QString& fraction, bool roundUp)
{
    quint64 magnitude = 0;
    // The negative side reaches one further than the positive one, so the lowest qint64 can still
    // be read.
    const quint64 limit = negative ? magnitudeOf(std::numeric_limits<qint64>::min())
                                   : static_cast<quint64>(std::numeric_limits<qint64>::max());
    // Padding on the right gives each digit its place: whole "12" and fraction "5" become
    // "125000".
    const QString digits = whole + fraction.leftJustified(kDecimals, QLatin1Char('0'));
    for (const QChar c : digits) {
        const quint64 digit = static_cast<quint64>(c.unicode() - u'0');
        // Tested before the step so that the multiplication cannot overflow. With a limit of 127
        // and the digit 8, (127 - 8) / 10 is 11, so a magnitude of 12 is refused, as 128 would not
        // fit.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (roundUp) {
        if (magnitude == limit) return std::nullopt;
        ++magnitude;
    }
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

bool allDigits(const QString& text)
{
    // Only the ASCII digits pass, which composeAmount needs for its subtraction. An empty text
    // passes too, so callers test for that themselves.
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QString moneyGeneralForm(Money amount, const QString& decimalSeparator)
{
    const qint64 value = amount.tenThousandths;
    const quint64 magnitude = magnitudeOf(value);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / kScale);

    // Padding on the left keeps the zeros after the separator: a remainder of 1250 gives "1250",
    // then "125", while 50 gives "0050", then "005". A whole amount loses all four digits and the
    // separator with them.
    QString fraction = QStringLiteral("%1").arg(magnitude % kScale, kDecimals, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += decimalSeparator + fraction;
    return text;
}

QString moneyFixedForm(Money amount, const QString& decimalSeparator)
{
    const qint64 value = amount.tenThousandths;
    const quint64 magnitude = magnitudeOf(value);
    // Hundredths, the last two of the four decimals rounded half away from zero.
    const quint64 hundredths = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    // The sign depends on the rounded value: -0.004 is held as -40, rounds to 0 hundredths and
    // shows as 0.00 without a minus.
    QString text = value < 0 && hundredths > 0 ? QStringLiteral("-") : QString();
    return text + QString::number(hundredths / 100) + decimalSeparator +
           QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

std::optional<Money> moneyFromText(const QString& text, const QString& decimalSeparator)
{
    QString rest = text.trimmed();
    bool negative = false;
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+'))) {
        negative = rest.front() == QLatin1Char('-');
        // Just one sign is removed; a second one stays in the whole part and fails the digit test.
        rest.remove(0, 1);
    }
    // An empty separator means that no fraction is accepted; indexOf would find it at 0.
    const qsizetype separatorAt = decimalSeparator.isEmpty() ? -1 : rest.indexOf(decimalSeparator);
    const QString whole = separatorAt < 0 ? rest : rest.left(separatorAt);
    QString fraction = separatorAt < 0 ? QString() : rest.mid(separatorAt + decimalSeparator.size());
    // ".5" fails here for its empty whole part, and "1.2.3" because the second separator lands in
    // the fraction.
    if (whole.isEmpty() || !allDigits(whole) || !allDigits(fraction)) return std::nullopt;
    if (separatorAt >= 0 && fraction.isEmpty()) return std::nullopt;

    bool roundUp = false;
    if (fraction.size() > kDecimals) {
        // Half to even on the digits beyond the fourth decimal.
        const QString cut = fraction.mid(kDecimals);
        fraction.truncate(kDecimals);
        // "0.00025" is exactly half and its last kept digit 2 is even, so it stays 0.0002;
        // "0.00035" goes up to 0.0004; "0.000251" is above half and goes up to 0.0003.
        const bool restNotZero = cut.mid(1).count(QLatin1Char('0')) != cut.size() - 1;
        const bool aboveHalf = cut.front() > u'5' || (cut.front() == u'5' && restNotZero);
        const bool exactlyHalf = cut.front() == u'5' && !restNotZero;
        const bool lastIsOdd = (fraction.back().unicode() - u'0') % 2 == 1;
        roundUp = aboveHalf || (exactlyHalf && lastIsOdd);
    }
    const std::optional<qint64> value = composeAmount(negative, whole, fraction, roundUp);
    if (!value) return std::nullopt;
    return Money::fromTenThousandths(*value);
}

std::optional<Money> moneyFromServiceText(const QString& text, const QString& decimalSeparator)
{
    if (text.isEmpty()) return Money{};
    if (const std::optional<Money> amount = moneyFromText(text, decimalSeparator)) return amount;
    // With "." as separator, "3,5" fails at first and then reads as "3.5". "1,234.5" becomes
    // "1.234.5" and still fails, so grouped thousands are refused.
    QString changed = text;
    const qsizetype comma = changed.indexOf(QLatin1Char(','));
    if (comma >= 0)
        changed[comma] = QLatin1Char('.');
    else if (const qsizetype point = changed.indexOf(QLatin1Char('.')); point >= 0)
        changed[point] = QLatin1Char(',');
    else
        return std::nullopt;
    return moneyFromText(changed, decimalSeparator);
}

std::optional<Money> checkedSum(Money a, Money b)
{
    qint64 sum = 0;
    // The builtin returns true on overflow, and the wrapped sum is then dropped.
    if (__builtin_add_overflow(a.tenThousandths, b.tenThousandths, &sum)) return std::nullopt;
    return Money::fromTenThousandths(sum);
}

std::optional<Money> checkedProduct(Money amount, qint64 quantity)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(amount.tenThousandths, quantity, &product)) return std::nullopt;
    return Money::fromTenThousandths(product);
}

} // namespace vl
