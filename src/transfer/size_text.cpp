#include "size_text.h"

#include <QLocale>

namespace vl {

QString SizeText(qint64 bytes)
{
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" b");
    // Hundredths of a kilobyte, rounded half up as a "#0.00" format does; integer arithmetic keeps
    // every figure exact however large the file.
    const qint64 hundredths = (bytes * 100 + 512) / 1024;
    return QString::number(hundredths / 100) + QLocale().decimalPoint()
        + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(" Kb");
}

int roundedPercent(qint64 part, qint64 whole)
{
    if (whole <= 0) return 0;
    const __int128 scaled = static_cast<__int128>(part) * 100;
    __int128 quotient = scaled / whole;
    const __int128 twiceRest = (scaled % whole) * 2;
    if (twiceRest > whole || (twiceRest == whole && quotient % 2 != 0)) ++quotient;
    return static_cast<int>(quotient);
}

} // namespace vl
