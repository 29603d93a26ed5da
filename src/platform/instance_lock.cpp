#include "instance_lock.h"

#include "app_paths.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vl {

InstanceLock::InstanceLock(const QString& name)
{
    const QString path = runtimeDir() + name + QStringLiteral(".lock");
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // Like a mutex that cannot be created: the program runs on as if it were the only one.
        qWarning("Cannot open the instance lock %s: %s", qPrintable(path), std::strerror(errno));
        return;
    }
    int rc = 0;
    while ((rc = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        m_alreadyExisted = errno == EWOULDBLOCK;
        ::close(m_fd);
        m_fd = -1;
    }
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

} // namespace vl
