#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <string>

namespace vl {

// What the programs write is the user's alone (honorees' names, logs, settings): files they create
// get this mode unless another program must read them.
inline constexpr mode_t kPrivateFileMode = 0600;

// Writes all of `content` to `fd`, going on after interruptions; false on an error (errno says which).
bool writeAll(int fd, const QByteArray& content);

// A file's new content written beside it under a temporary name: not yet synced, not yet in place.
// commit() syncs it and renames it over the target; a staged file never committed is removed. The
// two halves may run on different threads, so the slow sync need not hold up whoever wrote it.
class StagedFile final {
public:
    // Throws VlError when the file cannot be written. The mode is chosen as replaceFileAtomically's.
    StagedFile(const QString& path, const QByteArray& content, mode_t newFileMode);
    ~StagedFile();
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Throws VlError when the file cannot be synced or renamed; the temporary file is gone then.
    void commit();
    const QString& path() const { return m_path; }
    // Where the content is until commit() renames it.
    QString stagedPath() const;

private:
    QString m_path;
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
};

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
