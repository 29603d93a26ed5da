#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace vl {

// What the programs write is the user's alone (honorees' names, logs, settings): files they create
// get this mode unless another program must read them.
inline constexpr mode_t kPrivateFileMode = 0600;

// Writes all of `content` to `fd`, going on after interruptions; false on an error (errno says which).
bool writeAll(int fd, const QByteArray& content);

// Replaces a file's content in one step (temp file in the same folder, then rename), so a reader
// sees either the old or the new content, never a mix. A new file gets `newFileMode`; an existing one
// keeps its owner's bits but keeps group and other bits only as far as `newFileMode` grants them (a
// file written world-readable by an older version is closed on its next write). The mode is set
// whatever the umask. Throws VlError when the file cannot be written.
void replaceFileAtomically(const QString& path, const QByteArray& content, mode_t newFileMode);

// Creates the file with `content` only if it does not exist yet (temp file + link, so a racing
// creator either wins or finds the winner's complete file). True when this call created it.
// Throws VlError when the folder cannot be written.
bool createFileIfAbsent(const QString& path, const QByteArray& content, mode_t mode);

// Makes the names in `folder` (a rename into it) durable; false when the folder cannot be synced.
bool syncFolder(const QString& folder);

} // namespace vl
