#pragma once

#include <QLocale>
#include <QString>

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

} // namespace vl
