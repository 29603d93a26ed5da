#pragma once

#include <QString>

namespace vl {

// A named lock held for the life of the process (flock on <runtime dir>/<name>.lock; the kernel
// releases it when the process ends, even by a crash).
class InstanceLock {
public:
    explicit InstanceLock(const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process holds the lock.
    bool alreadyExisted() const { return m_alreadyExisted; }

private:
    int m_fd = -1;
    bool m_alreadyExisted = false;
};

} // namespace vl
