/*
 * Builds digit strings from local times and numbers; the current time comes from the Clock handed
 * in.
 */
#include "base/stamps.h"

#include "base/date_time.h"
#include "platform/clock.h"

#include <cmath>

namespace vl {

QString stampOf(const QDateTime& local)
{
    return local.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QString currentStamp(const Clock& clock) { return stampOf(clock.now()); }

QString ZeroPad(qint64 number, int width)
{
    QString text = QString::number(number);
    if (text.size() < width) text.prepend(QString(width - text.size(), QLatin1Char('0')));
    return text;
}

QString UniqueStamp(const Clock& clock, double value)
{
    const QDateTime now = clock.now();
    if (value <= 1.0) value = toDayCount(now);
    const double rounded = std::round(value * 10000.0) / 10000.0;
    // Fifteen digits keep a five-digit day count out of exponent form: 45000.1235 with 7 ms gives
    // 45000.12357, then 45000_12357 once the dot is replaced.
    QString text = QString::number(rounded, 'g', 15) + QString::number(now.time().msec());
    for (QChar& c : text) {
        if (!c.isDigit()) c = QLatin1Char('_');
    }
    return text;
}

} // namespace vl
