/*
 * Takes write permission away from a folder and gives it back on destruction. Capabilities belong
 * to a thread, so the object must be destroyed on the thread that created it, or the right would
 * be restored elsewhere.
 */
#include "read_only_folder.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vl::test {

namespace {

// The calling thread's effective right to write where the mode says no (CAP_DAC_OVERRIDE).
bool setOverrideRight(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    // Capabilities 0 to 31 live in data[0]. Only the effective bit changes; the permitted one
    // stays, which is what allows the right to be raised again.
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    if (on)
        data[0].effective |= bit;
    else
        data[0].effective &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString folder) : m_folder(std::move(folder))
{
    const QByteArray path = QFile::encodeName(m_folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return;
    // Keeps the permission, set-id and sticky bits and drops the file type.
    m_oldMode = info.st_mode & 07777;
    m_ok = ::chmod(path.constData(), 0555) == 0;
    if (m_ok && ::geteuid() == 0) m_droppedOverride = setOverrideRight(false);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_droppedOverride) setOverrideRight(true);
    if (m_ok) ::chmod(QFile::encodeName(m_folder).constData(), m_oldMode);
}

} // namespace vl::test
