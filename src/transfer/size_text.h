#pragma once

#include <QString>

namespace vl {

// "123 b" below 1024 bytes, else kilobytes with two decimals and the locale's decimal separator
// ("5120.00 Kb"; megabytes are shown as kilobytes).
QString SizeText(qint64 bytes);

// part / whole × 100 rounded to the nearest integer, halves to the even one; 0 when whole is 0.
int roundedPercent(qint64 part, qint64 whole);

} // namespace vl
