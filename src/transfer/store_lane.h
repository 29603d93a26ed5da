#pragma once

#include "ftp_connection.h"
#include "ftp_result.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vl {

// A second FTP connection that stores files of a folder upload while the job's own connection stores
// others. A small file costs a few round trips and almost no transfer, so two connections side by
// side nearly halve a tree of them. The lane stores one file at a time on a thread of its own and
// logs in with its first file; the engine hands it a file when it is idle and settles the outcome on
// its own thread, so retries, messages and counts stay the engine's.
class StoreLane final {
public:
    struct File {
        QString localPath;
        QString remoteDir;
        QString name;
        qint64 size = 0;
    };
    struct Outcome {
        File file;
        FtpResult result;
        bool unavailable = false;  // the lane could not log in: the file was not tried
    };

    // `connection` is unconnected; it gets the endpoint and settings given here.
    StoreLane(std::unique_ptr<FtpConnection> connection, const FtpEndpoint& endpoint, int stepTimeoutSeconds,
              std::shared_ptr<ProtocolLog> protocolLog);
    // Aborts a running store and waits for its thread.
    ~StoreLane();
    StoreLane(const StoreLane&) = delete;
    StoreLane& operator=(const StoreLane&) = delete;

    // Bytes of the lane's current file, delivered on the creating thread while the file is in flight.
    void setProgressHandler(std::function<void(qint64 count)> handler) { m_onProgress = std::move(handler); }

    // Whether a file may be handed over: none is, or its outcome has been taken.
    bool idle() const { return !m_handedOver; }
    void start(const File& file);
    // The handed-over file's outcome once it has ended, or nothing. With `wait` it waits for the
    // end, the caller's events flowing meanwhile.
    std::optional<Outcome> take(bool wait);

    // Callable from any thread; ends a running store and any later one.
    void abort();
    bool abortRequested() const { return m_connection->abortRequested(); }
    // Ends the lane's session (QUIT) when it has one; only while idle.
    void quit();

private:
    void runFiles();
    void noteProgress(qint64 count);

    std::unique_ptr<FtpConnection> m_connection;
    std::function<void(qint64)> m_onProgress;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();  // progress arrives here
    std::atomic<qint64> m_bytes{0};
    bool m_handedOver = false;  // the creating thread's view
    bool m_loggedIn = false;    // the lane thread's

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<File> m_next;
    std::optional<Outcome> m_outcome;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace vl
