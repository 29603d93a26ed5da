#pragma once

#include <QMutex>
#include <QString>

#include <atomic>

namespace vl {

// The protocol log a support person reads when a server or a scanner misbehaves: one line per FTP
// command and reply, per scanner call with its status. Off unless the installation turns it on;
// kept in a file of its own ("protocol.log" beside the activity log) that is never sent to the
// service, and capped: past the cap the file becomes "protocol.old.log" (replacing the one before)
// and a new one starts.
//
// Thread-safe: any thread (the FTP worker, the scanner thread) may call write(). Lines of the main
// program and the agent may share one file: each line is appended whole under the file's lock.
class ProtocolLog final {
public:
    static constexpr qint64 kDefaultCapBytes = 8 * 1024 * 1024;

    ProtocolLog() = default;
    ProtocolLog(const ProtocolLog&) = delete;
    ProtocolLog& operator=(const ProtocolLog&) = delete;

    // Starts writing to `path`; an empty path stops (the log is off).
    void open(const QString& path, qint64 capBytes = kDefaultCapBytes);

    // Cheap: ask before building a line that costs anything.
    bool enabled() const { return m_enabled.load(std::memory_order_relaxed); }

    // Appends "<local time with ms> [<pid>] <source> <line>". Does nothing when off; never throws
    // (a log that cannot be written must not fail the transfer or the scan it describes).
    void write(const QString& source, const QString& line);

    // The file the log writes to ("" when off).
    QString path() const;

private:
    void rotateIfFull(qint64 adding);

    std::atomic<bool> m_enabled{false};
    mutable QMutex m_mutex;
    QString m_path;
    qint64 m_capBytes = kDefaultCapBytes;
};

// "PASS secret" -> "PASS ****", the same for ACCT: what an FTP command line looks like in the log.
QString maskedFtpCommand(const QString& command);

} // namespace vl
