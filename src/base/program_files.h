#pragma once

#include <QString>

namespace vl {

struct AppContext;

// Fixed members of the folder the program keeps its files in (settings.AppDir).
QString logFilePath(const AppContext& ctx);     // "log.log": the activity log
QString protocolLogFilePath(const AppContext& ctx); // "protocol.log": the support protocol, never delivered
QString journalFilePath(const AppContext& ctx); // "events.log": events not yet delivered
QString configFilePath(const AppContext& ctx);  // "vl.cfg"
// "vl.cfg" in the files folder `dataDir` of any program (the agent reads the main program's).
QString configFilePath(const QString& dataDir);
QString tempFolder(const AppContext& ctx);      // "Temp/"
// "Temp/temp_attaches/": the parent of every working attachments folder; emptied at every start.
QString workingAttachmentsRoot(const AppContext& ctx);
// "Temp/Thumbs/" in `appDir`: the thumbnail cache; emptied at every start.
QString thumbnailCacheFolder(const QString& appDir);

// ctx.executableDir with a trailing "/", however it was given.
QString programFolder(const AppContext& ctx);
// Points settings.AppDir at the folder the program keeps its files in: programDataFolder of its folder.
void locateDataFolder(AppContext& ctx);

// Points the context at the running program's folder and the folder it keeps its files in, and reads
// its installation settings (and opens the protocol log when they turn it on). Logs
// written before the settings load (the start event, the support file versions) land there too, and
// so does the notice of a damaged protection key that had to be replaced.
void locateProgram(AppContext& ctx);

// Appends one whole entry to a log file that the agent may write too, creating it when missing (see
// shared_log::append); throws VlError when the file cannot be opened or written.
void appendToFile(const QString& path, const QByteArray& text);

} // namespace vl
