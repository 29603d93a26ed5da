/*
 * Puts content in place whole: it goes first to a temporary file beside the target, which then
 * gets the target's name by rename (replacing) or by link (only creating). StagedFile splits
 * replacing in two, writing in its constructor and syncing and renaming in commit(), while
 * createFileIfAbsent() does every step in one call. Failures there end in a VlError worded from
 * errno, so errno is saved across the cleanup calls.
 */
#include "atomic_file.h"

#include "vl_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

[[noreturn]] void throwWriteError(const QString& path)
{
    throw VlError(QStringLiteral("Cannot write %1: %2").arg(path, systemError()));
}

// The mode of a new version of `target`: an existing file keeps its owner's bits, and its group and
// other bits only as far as `newFileMode` grants them.
mode_t replacementMode(const std::string& target, mode_t newFileMode)
{
    struct stat existing {};
    // With `newFileMode` 0600, an existing 0644 becomes 0600 and 0755 becomes 0700.
    return ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777 & (newFileMode | 07700)) : newFileMode;
}

// A fresh temp file beside `target` holding `content`, its descriptor still open; `temp` gets its name.
int writeTempBeside(const std::string& target, const QString& path, const QByteArray& content, mode_t mode, std::string& temp)
{
    // Sharing the target's folder keeps both names on one filesystem, which rename and link
    // require.
    temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throwWriteError(path);
    // mkostemp creates the file as 0600; fchmod sets the wanted mode regardless of the umask.
    if (::fchmod(fd, mode) == 0 && writeAll(fd, content)) return fd;
    const int savedErrno = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = savedErrno;
    throwWriteError(path);
}

// Writes `content` to a fresh, fully synced temp file beside `target`; returns its name.
std::string writeSyncedTempBeside(const std::string& target, const QString& path, const QByteArray& content, mode_t mode)
{
    std::string temp;
    const int fd = writeTempBeside(target, path, content, mode, temp);
    const bool synced = ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!synced) {
        ::unlink(temp.c_str());
        errno = savedErrno;
        throwWriteError(path);
    }
    return temp;
}

} // namespace

bool writeAll(int fd, const QByteArray& content)
{
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part: if 4 of 10 bytes went out, the next round sends 6 from
        // offset 4.
        data += n;
        left -= n;
    }
    return true;
}

StagedFile::StagedFile(const QString& path, const QByteArray& content, mode_t newFileMode)
    : m_path(path), m_target(QFile::encodeName(path).toStdString())
{
    m_fd = writeTempBeside(m_target, m_path, content, replacementMode(m_target, newFileMode), m_temp);
}

// The moved-from object is left with descriptor -1, so its destructor neither closes nor unlinks
// what now belongs to this one.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)),
      m_fd(std::exchange(other.m_fd, -1))
{
}

StagedFile::~StagedFile()
{
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_temp.c_str());
}

QString StagedFile::stagedPath() const { return QFile::decodeName(QByteArray::fromStdString(m_temp)); }

void StagedFile::commit()
{
    // Syncing first matters: a crash after an early rename could leave the target's name on
    // content that never reached the disk.
    const bool done = ::fsync(m_fd) == 0 && ::rename(m_temp.c_str(), m_target.c_str()) == 0;
    const int savedErrno = errno;
    ::close(std::exchange(m_fd, -1));
    if (done) return;
    ::unlink(m_temp.c_str());
    errno = savedErrno;
    throwWriteError(m_path);
}

void replaceFileAtomically(const QString& path, const QByteArray& content, mode_t newFileMode)
{
    StagedFile(path, content, newFileMode).commit();
}

bool createFileIfAbsent(const QString& path, const QByteArray& content, mode_t mode)
{
    const std::string target = QFile::encodeName(path).toStdString();
    const std::string temp = writeSyncedTempBeside(target, path, content, mode);
    // Unlike rename, link fails with EEXIST when the name is taken, so an existing file is never
    // replaced. Unlinking the temporary name afterwards leaves the content under the target's
    // name.
    const bool created = ::link(temp.c_str(), target.c_str()) == 0;
    const int savedErrno = errno;
    ::unlink(temp.c_str());
    if (!created && savedErrno != EEXIST) {
        errno = savedErrno;
        throwWriteError(path);
    }
    return created;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace vl
