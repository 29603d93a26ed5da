#pragma once

#include <QString>

namespace vl {

// An flock on "<file>.lock", held while the object lives: it makes read-change-replace of a file
// that several programs rewrite one step, so none of them writes over a change it has not read.
// The file itself is replaced by rename, so the lock lives on a file beside it that stays put.
class ReplacedFileLock final {
public:
    enum class Mode { Shared, Exclusive };

    // Waits for the lock. Throws VlError with the system's reason when the lock file cannot be opened
    // (created private to this user) or locked.
    ReplacedFileLock(const QString& file, Mode mode);
    ~ReplacedFileLock();
    ReplacedFileLock(const ReplacedFileLock&) = delete;
    ReplacedFileLock& operator=(const ReplacedFileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace vl
