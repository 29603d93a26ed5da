#include "atomic_file.h"

#include "vl_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>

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

// Writes `content` to a fresh, fully synced temp file beside `target`; returns its name.
std::string writeTempBeside(const std::string& target, const QString& path, const QByteArray& content, mode_t mode)
{
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throwWriteError(path);
    const bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok) {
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
        data += n;
        left -= n;
    }
    return true;
}

void replaceFileAtomically(const QString& path, const QByteArray& content, mode_t newFileMode)
{
    const std::string target = QFile::encodeName(path).toStdString();
    struct stat existing {};
    const mode_t mode =
        ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777 & (newFileMode | 07700)) : newFileMode;
    const std::string temp = writeTempBeside(target, path, content, mode);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int savedErrno = errno;
        ::unlink(temp.c_str());
        errno = savedErrno;
        throwWriteError(path);
    }
}

bool createFileIfAbsent(const QString& path, const QByteArray& content, mode_t mode)
{
    const std::string target = QFile::encodeName(path).toStdString();
    const std::string temp = writeTempBeside(target, path, content, mode);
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
