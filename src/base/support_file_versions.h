#pragma once

#include <QString>
#include <QStringList>

namespace vl {

struct AppContext;

// The scanner stack's support libraries, looked up in this order in the library folders.
QStringList supportFileNames();
QStringList defaultLibraryFolders();

// "a.b.c.d" from a library's real file name ("libsane.so.1.2.1" → "1.2.1.0"); empty when the name
// carries no version.
QString libraryVersion(const QString& realFileName);

// Writes one activity-log entry "<name> version = <a.b.c.d>" per support library found; missing
// libraries are skipped.
void LogSupportFileVersions(AppContext& ctx, const QStringList& libraryFolders = defaultLibraryFolders());

} // namespace vl
