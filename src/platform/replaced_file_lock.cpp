/*
 * Opens a lock file beside the given one and waits for an flock on it; closing the descriptor
 * releases it.
 */
#include "replaced_file_lock.h"

#include "vl_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vl {

ReplacedFileLock::ReplacedFileLock(const QString& file, Mode mode)
{
    const QByteArray lockFile = QFile::encodeName(file + QStringLiteral(".lock"));
    m_fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) throw VlError(QString::fromLocal8Bit(std::strerror(errno)));
    const int operation = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
    while (::flock(m_fd, operation) != 0) {
        if (errno == EINTR) continue;
        // Read before close, which may change errno. The descriptor is closed here because a
        // throwing constructor does not run the destructor.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(m_fd);
        throw VlError(reason);
    }
}

ReplacedFileLock::~ReplacedFileLock() { ::close(m_fd); }

} // namespace vl
