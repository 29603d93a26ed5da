/*
 * Helpers for catalogue tests: they turn calendar dates into day counts, build a filled-in tribute
 * entry, and read or write whole files without reporting an open that fails.
 */
#pragma once

#include "projects/tribute_entry.h"

#include "base/date_time.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace vl::test {

inline double dayOf(int year, int month, int day, int hour = 0)
{
    return toDayCount(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

inline TTribute_Entry tributeNamed(const QString& name, const QString& folder = QStringLiteral("/fh/Tributes/x/"))
{
    TTribute_Entry entry;
    entry.Name = name;
    entry.BirthDate = dayOf(1931, 4, 2);
    entry.DeathDate = dayOf(2009, 3, 7);
    entry.Submitter = QStringLiteral("Mary Jones");
    entry.VisitTime = dayOf(2009, 3, 10, 14);
    entry.Folder = folder;
    entry.RequestsFile = QStringLiteral("requests.txt");
    return entry;
}

// An unreadable file gives empty bytes, just as an empty file does.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder has to exist already; otherwise nothing is written and no error appears.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace vl::test
