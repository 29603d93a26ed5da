/*
 * Turns flat reply lines into entries by position, so the offsets below must follow the order of
 * the reply. A bad count or number throws, and the caller gets the whole list or nothing.
 */
#include "project_data.h"

#include "platform/vl_error.h"

namespace vl {

namespace {

qint64 decimalLine(const QStringList& lines, qsizetype index)
{
    bool ok = false;
    const qint64 value = lines[index].toLongLong(&ok, 10);
    if (!ok)
        throw VlError(QStringLiteral("Project list line %1 is not a number: \"%2\"").arg(index + 1).arg(lines[index]));
    return value;
}

}  // namespace

QList<TProject_Data> projectDataFromLines(const QStringList& lines)
{
    // Checked first so that at + 11 stays in range: 24 lines give two entries, 25 throw, and none
    // give an empty list.
    if (lines.size() % kProjectDataLines != 0)
        throw VlError(QStringLiteral("Project list of %1 lines is not made of groups of %2")
                          .arg(lines.size())
                          .arg(kProjectDataLines));
    QList<TProject_Data> entries;
    for (qsizetype at = 0; at < lines.size(); at += kProjectDataLines) {
        TProject_Data entry;
        entry.ProjectId = decimalLine(lines, at);
        entry.ProjectFlag = static_cast<int>(decimalLine(lines, at + 1));
        entry.ServerFolder = lines[at + 2];
        entry.Info1 = lines[at + 3];
        entry.Info2 = lines[at + 4];
        entry.Title = lines[at + 5];
        entry.Info3 = lines[at + 6];
        entry.Info4 = lines[at + 7];
        entry.FileId = lines[at + 8].isEmpty() ? 0 : decimalLine(lines, at + 8);
        entry.IsVideo = static_cast<int>(decimalLine(lines, at + 9));
        entry.IsCaseCover = static_cast<int>(decimalLine(lines, at + 10));
        entry.ServerPath = lines[at + 11];
        entries.append(entry);
    }
    return entries;
}

QString serverFileName(const TProject_Data& entry)
{
    // Without a "/" lastIndexOf gives -1, so mid(0) returns the whole path; a path ending in "/"
    // gives an empty name.
    return entry.ServerPath.mid(entry.ServerPath.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace vl
