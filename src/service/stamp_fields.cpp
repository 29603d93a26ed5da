#include "stamp_fields.h"

#include "base/stamps.h"

namespace vl {

namespace {

constexpr int kLastEntryBeforeMidnight = 22;  // "11:00 PM"

// Built from the fields, not through a local date-time, so a visit in a daylight-saving gap keeps
// the hour that was chosen.
QString stampOfFields(const QDate& date, int hour)
{
    return QString::number(date.year()) + ZeroPad(date.month(), 2) + ZeroPad(date.day(), 2) + ZeroPad(hour, 2) +
           QStringLiteral("0000000");
}

} // namespace

int visitHour(int visitTimeIndex)
{
    return visitTimeIndex >= 0 && visitTimeIndex <= kLastEntryBeforeMidnight ? visitTimeIndex + 1 : 0;
}

QString dateStamp(const QDate& date) { return stampOfFields(date, 0); }

QString visitStamp(const QDate& date, int visitTimeIndex) { return stampOfFields(date, visitHour(visitTimeIndex)); }

} // namespace vl
