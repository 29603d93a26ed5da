/*
 * Holds the page's name check and its conversions as functions of their arguments alone; the two
 * hour conversions undo each other for hours 0 to 23.
 */
#include "new_tribute_rules.h"

namespace vl {

QString nameRefusal(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("Select Name!");
    for (const QChar refused : QStringLiteral("\"/\\*?<>|"))
        if (name.contains(refused)) return QStringLiteral("Invalid Character (") + refused + QStringLiteral(") in the Name!");
    return {};
}

QStringList visitHourEntries()
{
    QStringList entries;
    for (int entry = 0; entry < 24; ++entry) {
        const int hour = hourOfVisitEntry(entry);
        // Hours 0 and 12 both show as 12, and hour 13 shows as 1.
        const int shown = hour % 12 == 0 ? 12 : hour % 12;
        entries << QStringLiteral("%1:00 %2").arg(shown).arg(hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    return entries;
}

int hourOfVisitEntry(int entry)
{
    return entry >= 0 && entry < 23 ? entry + 1 : 0;
}

int visitEntryOfHour(int hour)
{
    return hour >= 1 && hour <= 23 ? hour - 1 : 23;
}

QDate defaultBirthDate(const QDate& today)
{
    return today.addYears(-60);
}

QStringList requestLinesOf(const QString& text)
{
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops one trailing break only: "a\n\n" splits into "a" and two empty lines, and one empty
    // line stays.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace vl
