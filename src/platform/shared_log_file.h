#pragma once

#include <QByteArray>
#include <QString>

namespace vl::shared_log {

// A text file that several processes append whole entries to (the activity log and the event
// journal, shared by the main program and the agent). Every operation holds the file's lock while it
// touches the file, and an appender checks that the file it locked is still the one at `path`, so:
// entries of two programs never interleave, and an entry lands either in the part a sender took aside
// or in the file that follows it — never in a file that is about to be deleted. A symbolic link in
// the file's place is never followed.

// Appends `entry` in one write, creating the file when missing. Throws VlError.
void append(const QString& path, const QByteArray& entry);

// Moves the file to `asidePath`, so that later entries start a new file. False when there is no file,
// or when `asidePath` still holds an earlier copy (which stays as it is).
bool takeAside(const QString& path, const QString& asidePath);

// Puts what `asidePath` holds back in front of the entries the file has gathered since, in one
// step, and removes `asidePath`. Throws VlError when the file cannot be written (the aside copy then
// stays).
void putBack(const QString& asidePath, const QString& path);

} // namespace vl::shared_log
