#pragma once

#include <QDateTime>

namespace vl {

// Day counts since 1899-12-30 with the time of day as the fraction: the date form the service and
// the stored project records use.
double toDayCount(const QDateTime& local);
QDateTime fromDayCount(double days);

} // namespace vl
