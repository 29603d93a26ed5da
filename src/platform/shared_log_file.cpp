#include "shared_log_file.h"

#include "atomic_file.h"
#include "vl_error.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::shared_log {

namespace {

QString systemError()
{
    return errno == ELOOP ? QStringLiteral("It is a symbolic link.") : QString::fromLocal8Bit(std::strerror(errno));
}

std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// An open descriptor of the file at `path`, locked exclusively, that is still the file at `path`
// once the lock is held: a file taken aside or replaced meanwhile is let go and the new one taken.
class LockedFile {
public:
    LockedFile(const std::string& path, int flags)
    {
        for (;;) {
            // A symbolic link planted in the file's place is not followed: the open fails.
            m_fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
            if (m_fd < 0) return;
            while (::flock(m_fd, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    close();
                    return;
                }
            }
            struct stat locked {};
            struct stat named {};
            if (::fstat(m_fd, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
                locked.st_ino == named.st_ino)
                return;
            close();
        }
    }
    ~LockedFile() { close(); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int fd() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    void close()
    {
        if (m_fd >= 0) ::close(m_fd);  // also releases the lock
        m_fd = -1;
    }

    int m_fd = -1;
};

QByteArray readAll(int fd)
{
    QByteArray content;
    char chunk[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof(chunk), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content.append(chunk, n);
        at += n;
    }
    return content;
}

} // namespace

void append(const QString& path, const QByteArray& entry)
{
    const LockedFile file(nativePath(path), O_WRONLY | O_APPEND | O_CREAT);
    if (!file) throw VlError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, systemError()));
    if (!writeAll(file.fd(), entry))
        throw VlError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, systemError()));
}

bool takeAside(const QString& path, const QString& asidePath)
{
    const std::string from = nativePath(path);
    const LockedFile file(from, O_RDONLY);
    // Never over an earlier copy that could not be put back: its entries were not delivered either.
    return file && ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, nativePath(asidePath).c_str(), RENAME_NOREPLACE) == 0;
}

void putBack(const QString& asidePath, const QString& path)
{
    QFile aside(asidePath);
    if (!aside.open(QIODevice::ReadOnly)) return;  // nothing was taken aside
    const QByteArray taken = aside.readAll();
    aside.close();

    // The lock on the file of newer entries is held until the merged file has replaced it: an entry
    // waiting for that lock then finds the file replaced and goes into the merged one.
    const LockedFile newer(nativePath(path), O_RDWR | O_APPEND | O_CREAT);
    if (!newer) throw VlError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, systemError()));
    replaceFileAtomically(path, taken + readAll(newer.fd()), kPrivateFileMode);
    QFile::remove(asidePath);
}

} // namespace vl::shared_log
