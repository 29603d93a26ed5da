#pragma once

#include <QDateTime>
#include <QString>

namespace vl {

class Clock;

// 17 digits YYYYMMDDHHNNSSZZZ of a local time.
QString stampOf(const QDateTime& local);
// The stamp of the clock's now.
QString currentStamp(const Clock& clock);

// The decimal text of `number` with "0"s in front up to `width` characters; longer texts unchanged.
QString ZeroPad(qint64 number, int width);

// A file-name-safe stamp: `value` (a day count; the clock's now when not above 1.0) rounded to four
// decimals in its shortest form, then the clock's milliseconds (not padded), every non-digit as "_".
QString UniqueStamp(const Clock& clock, double value = 0.0);

} // namespace vl
