#pragma once

#include "data_turn.h"
#include "ftp_connection.h"
#include "ftp_result.h"
#include "progress_relay.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vl {

// The message of a local file that cannot be opened for reading (or is a folder).
inline QString inaccessibleFileMessage(const QString& path)
{
    return QStringLiteral("File \"") + path + QStringLiteral("\" can not be accessed!");
}

// Stores the files of a folder upload over several connections side by side. A small file costs a
// few round trips and almost no transfer, so connections that each take the next file of a shared
// queue on a thread of their own overlap those round trips, and no file waits for the window's
// thread between its steps. The job's own connection is one of them while the pool lives; the others
// log in with their first file. A connection that fails a file takes no more files and reports the
// failure; retries, messages and counts stay the engine's (see drain()).

class StorePool final {
public:
    struct File {
        QString localPath;
        QString remoteDir;
        QString name;
    };
    struct Failure {
        File file;
        FtpResult result;
    };
    // A file the server took without being asked for its size yet.
    struct Unconfirmed {
        File file;
        qint64 size = 0;
    };
    struct Drained {
        std::vector<Failure> failures;
        std::vector<Unconfirmed> unconfirmed;
    };
    // A file a connection has begun, in the order they began.
    struct Begun {
        File file;
        qint64 size = 0;
        quint64 serial = 0;
    };
    // The byte counts the bars show.
    struct Counts {
        qint64 stored = 0;         // of the files stored since the pool began
        qint64 inFlight = 0;       // of the files under way
        quint64 latestSerial = 0;  // the file begun last
        qint64 latest = 0;         // its bytes, also once it is stored
    };

    // `own` is the job's connection, logged in and idle; it is the pool's until the pool ends.
    // `extra` connections are unconnected and get the endpoint and settings given here. Every
    // connection sends its files' data by `turn` while the pool lives.
    StorePool(FtpConnection& own, std::vector<std::unique_ptr<FtpConnection>> extra, const FtpEndpoint& endpoint,
              int stepTimeoutSeconds, std::shared_ptr<ProtocolLog> protocolLog, std::shared_ptr<DataTurn> turn);
    // Aborts what runs and waits for every thread.
    ~StorePool();
    StorePool(const StorePool&) = delete;
    StorePool& operator=(const StorePool&) = delete;

    // Called on the creating thread, at most once every kNoteEveryMs and at each drain: `begun` once
    // for every file a connection has begun since, in order, then `counted` with the counts as they are.
    void setHandlers(std::function<void(const Begun&)> begun, std::function<void()> counted);

    void add(const File& file);
    // Waits, the caller's events flowing, until no connection is busy and either every file added
    // has been dealt with or no connection is left to take the rest. Returns the failures since the
    // last drain in the order they happened, and the files stored since then whose size the server
    // has not confirmed; every file begun before it returns has been announced. The job's own
    // connection is the caller's again until resumeOwn().
    Drained drain();
    // Until this is called, files are stored without the SIZE after each: the caller confirms them
    // all at once from a listing. After it, each file is confirmed as it is stored.
    void confirmEachFile() { m_confirmEach = true; }
    // The job's own connection takes files again (the caller has dealt with its failure).
    void resumeOwn();
    Counts counts() const;

    // Callable from any thread; ends every running store and any later one.
    void abort();
    bool abortRequested() const;
    // Ends the sessions of the pool's own extra connections (QUIT); only after drain().
    void quitExtra();

    // As often as a single call's progress reaches the window.
    static constexpr qint64 kNoteEveryMs = ProgressRelay::kPostEveryMs;

private:
    struct Lane;

    void serve(Lane& lane);
    void noteProgress(Lane& lane, qint64 count);
    // At most one delivery of begun files and counts waits at a time, one every kNoteEveryMs.
    void postCounted();
    void deliverBegun();

    std::vector<std::unique_ptr<FtpConnection>> m_extra;
    std::shared_ptr<DataTurn> m_turn;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    std::function<void(const Begun&)> m_onBegun;
    std::function<void()> m_onCounted;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();  // deliveries arrive here

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<File> m_queue;
    Drained m_drained;  // since the last drain
    std::deque<Begun> m_begun;  // not yet delivered
    Counts m_counts;            // inFlight is summed from the lanes when asked
    Lane* m_latest = nullptr;   // the lane of the file begun last
    bool m_stop = false;
    bool m_aborted = false;
    std::atomic<bool> m_confirmEach{false};
    std::atomic<bool> m_countedPosted{false};
    std::atomic<qint64> m_lastCountedMs{0};
};

} // namespace vl
