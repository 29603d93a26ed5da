#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace vl {

// The first refusal of a honoree's name, in the order the page checks: "Select Name!", then each of
// " / \ * ? < > | (path separators and characters Windows peers cannot store). Empty when the name
// passes; other characters are left to the folder's creation.
QString nameRefusal(const QString& name);

// The 24 entries of the visit-hour list: "1:00 AM" … "11:00 PM", then "12:00 AM".
QStringList visitHourEntries();
// The entry shown for a new project: "12:00 PM".
inline constexpr int kDefaultVisitHourEntry = 11;
// The hour an entry stands for (entry 23 is midnight); no entry (-1) or an unknown one is hour 0.
int hourOfVisitEntry(int entry);
// The entry of a whole hour 0..23.
int visitEntryOfHour(int hour);

// Today's day and month, sixty years earlier.
QDate defaultBirthDate(const QDate& today);

// The lines of the messages and requests box as stored, one per line: an empty box has none, and a
// final line break does not start another line.
QStringList requestLinesOf(const QString& text);

} // namespace vl
