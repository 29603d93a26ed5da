#pragma once

#include <QDate>
#include <QString>

namespace vl {

// The hour of the first visitation from the position of the chosen entry in the visit-time list,
// which runs "1:00 AM" (0), "2:00 AM" … "11:00 PM" (22), "12:00 AM" (23): the 24-hour hour of the
// entry, so "12:00 AM" is 0 and "12:00 PM" (11) is 12. A position outside 0..22 counts as midnight.
int visitHour(int visitTimeIndex);

// The 17-digit stamp of a pure date: YYYYMMDD followed by nine zeros.
QString dateStamp(const QDate& date);
// The stamp of the first visitation: the date and visitHour(visitTimeIndex), minutes, seconds and
// milliseconds zero.
QString visitStamp(const QDate& date, int visitTimeIndex);

} // namespace vl
