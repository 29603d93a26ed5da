#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace vl {

// A money amount with four decimal places, held as a count of ten-thousandths so that sums and
// products with whole quantities are exact.
struct Money {
    qint64 tenThousandths = 0;

    static constexpr Money fromTenThousandths(qint64 value) { return Money{value}; }

    constexpr Money operator+(Money other) const { return Money{tenThousandths + other.tenThousandths}; }
    constexpr Money operator*(qint64 quantity) const { return Money{tenThousandths * quantity}; }
    constexpr bool operator==(const Money&) const = default;
};

// The general form: the shortest decimal text with at most four decimals (3, 12.5, 0.125), no
// thousands separator, the given decimal separator.
QString moneyGeneralForm(Money amount, const QString& decimalSeparator = QLocale::system().decimalPoint());

// The fixed form: exactly two decimals, rounded half away from zero (3.00, 12.50, 0.13 for 0.125),
// no thousands separator, the given decimal separator.
QString moneyFixedForm(Money amount, const QString& decimalSeparator = QLocale::system().decimalPoint());

// An amount written with `decimalSeparator`: an optional sign, digits, and at most one separator
// followed by digits ("12.5", "-3", "0.125"); blanks around it are ignored; decimals beyond the
// fourth are rounded half to even. Nothing when the text is not such an amount or does not fit.
std::optional<Money> moneyFromText(const QString& text, const QString& decimalSeparator);

// An amount as the service writes it: read with `decimalSeparator`; when that fails, read once more
// with the text's first comma made a point or, when it has none, its first point made a comma, so
// that both "3.5" and "3,5" read on either kind of system. An empty text is 0.
std::optional<Money> moneyFromServiceText(const QString& text, const QString& decimalSeparator);

// Sums and products that report an amount too large for the money type instead of wrapping.
std::optional<Money> checkedSum(Money a, Money b);
std::optional<Money> checkedProduct(Money amount, qint64 quantity);

} // namespace vl
