#pragma once

#include <QString>

#include <optional>

namespace vl {

// What the server said of a file before it was fetched.
struct RemoteFileFacts {
    qint64 size = -1;
    qint64 modified = -1;  // its MDTM in seconds since 1970 (UTC); -1 when the server did not say

    bool operator==(const RemoteFileFacts&) const = default;
};

// The local side of one download. Bytes go to a hidden partial file beside the target, written by
// one program at a time (an exclusive lock on the partial file), with a record beside it of what the
// server said of the file; only a partial file of the same server file is resumed. When the partial
// file holds every byte the server announced, it takes the server's date and is renamed over the
// target, so nothing half-written or mixed from two files ever carries the target's name.
class DownloadTarget final {
public:
    enum class Plan {
        Complete,  // the target already is the server's file (same size and date): nothing to fetch
        Resume,    // the partial file is the start of the server's file
        Fresh,     // from the first byte
    };

    explicit DownloadTarget(QString targetPath);
    // Releases the lock. A partial file with bytes in it stays for a later resume; an empty one goes.
    ~DownloadTarget();
    DownloadTarget(const DownloadTarget&) = delete;
    DownloadTarget& operator=(const DownloadTarget&) = delete;

    static QString partialPathOf(const QString& targetPath);
    static QString recordPathOf(const QString& targetPath);
    // Whether some program holds the lock of the target's partial file right now.
    static bool isBeingWritten(const QString& targetPath);
    static QString beingWrittenMessage(const QString& targetPath);
    // Writes the record of a partial file; `begin` does it, tests set up a partial file with it.
    static bool writeRecord(const QString& targetPath, const RemoteFileFacts& facts);

    // Takes the exclusive lock; false when another program writes this file.
    bool lock();
    const QString& partialPath() const { return m_partial; }
    // Whether there is anything of this file here already: the target or a partial file with bytes.
    bool hasLocalFile() const;

    Plan plan(const RemoteFileFacts& facts) const;
    qint64 partialSize() const;
    // Why `facts.size` more bytes (beyond `offset`) cannot go to the target's disk, or nothing when they
    // fit with a margin to spare.
    std::optional<QString> spaceRefusal(const RemoteFileFacts& facts, qint64 offset) const;

    // Before bytes move: the record of `facts` beside the partial file, which is emptied for a fresh
    // start. False with `error` when the folder cannot be written.
    bool begin(const RemoteFileFacts& facts, bool fresh, QString& error);
    // After the transfer: the partial file, holding exactly the announced size, takes the server's
    // date and replaces the target; its record goes. False with `error` otherwise.
    bool finish(const RemoteFileFacts& facts, QString& error);
    // Gives up this download: the partial file is emptied, so it and its record go with the lock.
    void discard();

private:
    std::optional<RemoteFileFacts> readRecord() const;

    QString m_target;
    QString m_partial;
    int m_lockFd = -1;
};

} // namespace vl
