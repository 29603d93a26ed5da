/*
 * Spreads queued files over several connections, each served by its own thread in serve(). add()
 * fills the queue, and drain() waits until the lanes are at rest, then hands back failures and
 * unconfirmed files and keeps the first lane, the job's own connection, from taking more until
 * resumeOwn(). m_mutex guards the queue, the counts, the begun files and the lanes' busy, stopped
 * and bytes fields; m_changed wakes both lanes and drain(). Progress reaches the creating thread
 * through postCounted(), which posts to m_context, so nothing is delivered once the pool is gone.
 */
#include "store_pool.h"

#include "platform/blocking_call.h"
#include "platform/clock.h"

#include <QFile>
#include <QMetaObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

// The size of a local file that can be opened for reading; -1 when it cannot (or is a folder).
qint64 readableFileSize(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat facts {};
    // Opening a folder read-only succeeds, so it has to be ruled out here.
    const bool file = ::fstat(fd, &facts) == 0 && !S_ISDIR(facts.st_mode);
    ::close(fd);
    return file ? qint64(facts.st_size) : -1;
}

} // namespace

// One connection with its thread. busy, stopped and bytes change under the pool's m_mutex;
// loggedIn is written by the lane's own thread without it, so others may read it only while the
// lane is at rest.
struct StorePool::Lane {
    FtpConnection& connection;
    bool loggedIn = false;
    bool busy = false;
    bool stopped = false;  // failed a file, or could not log in
    qint64 bytes = 0;      // of its file under way
    std::thread thread;

    explicit Lane(FtpConnection& c, bool own) : connection(c), loggedIn(own) {}
};

StorePool::StorePool(FtpConnection& own, std::vector<std::unique_ptr<FtpConnection>> extra, const FtpEndpoint& endpoint,
                     int stepTimeoutSeconds, std::shared_ptr<ProtocolLog> protocolLog, std::shared_ptr<DataTurn> turn)
    : m_extra(std::move(extra)), m_turn(std::move(turn))
{
    m_lanes.push_back(std::make_unique<Lane>(own, true));
    for (const std::unique_ptr<FtpConnection>& connection : m_extra) {
        connection->setEndpoint(endpoint);
        connection->setPassive(true);
        connection->setStepTimeoutSeconds(stepTimeoutSeconds);
        connection->setProtocolLog(protocolLog);
        m_lanes.push_back(std::make_unique<Lane>(*connection, false));
    }
    // Threads start only after every lane exists, so m_lanes never changes while they run. The
    // lanes are held by pointer, which keeps the addresses given to the threads valid.
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        Lane* l = lane.get();
        l->connection.setDataTurn(m_turn);
        // A call's last count comes on the lane's thread: the handler only stores and posts.
        l->connection.setProgressHandler([this, l](qint64 count) { noteProgress(*l, count); });
        l->thread = std::thread([this, l] { serve(*l); });
    }
}

StorePool::~StorePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        for (const std::unique_ptr<Lane>& lane : m_lanes) {
            // Only busy lanes are aborted: an idle own connection must stay usable, since the job
            // still sends its QUIT over it. m_stop is set under the same lock, so no lane can
            // begin a file in between.
            if (lane->busy) lane->connection.abort();
        }
    }
    m_changed.notify_all();
    if (m_turn) m_turn->cancel();
    for (const std::unique_ptr<Lane>& lane : m_lanes) lane->thread.join();
    // The job's own connection goes on alone.
    m_lanes.front()->connection.setDataTurn(nullptr);
}

void StorePool::setHandlers(std::function<void(const Begun&)> begun, std::function<void()> counted)
{
    m_onBegun = std::move(begun);
    m_onCounted = std::move(counted);
}

void StorePool::add(const File& file)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(file);
    }
    m_changed.notify_all();
}

StorePool::Drained StorePool::drain()
{
    // Needs m_mutex held. Files may remain queued: with two files waiting and every lane stopped
    // this is true, because nobody is left to take them.
    const auto settled = [this] {
        bool anyBusy = false;
        bool anyFree = false;
        for (const std::unique_ptr<Lane>& lane : m_lanes) {
            anyBusy = anyBusy || lane->busy;
            anyFree = anyFree || !lane->stopped;
        }
        return !anyBusy && (m_queue.empty() || !anyFree);
    };
    std::unique_lock lock(m_mutex);
    if (!settled()) {
        lock.unlock();
        blocking_call(
            [&] {
                std::unique_lock wait(m_mutex);
                m_changed.wait(wait, settled);
            },
            [this] { abort(); });
        lock.lock();
    }
    // The own connection is the caller's now: it takes no file until resumeOwn().
    m_lanes.front()->stopped = true;
    // deliverBegun() locks m_mutex itself and its handler may ask for counts(), which locks it
    // too; holding it here would deadlock.
    lock.unlock();
    deliverBegun();
    lock.lock();
    return std::exchange(m_drained, {});
}

void StorePool::resumeOwn()
{
    Lane& own = *m_lanes.front();
    // The caller may have put its own handler on the connection since drain(). It is replaced
    // while the lane is still stopped, before a new file can report through it.
    own.connection.setProgressHandler([this, &own](qint64 count) { noteProgress(own, count); });
    {
        std::lock_guard lock(m_mutex);
        // After an abort the lane stays stopped for good.
        own.stopped = m_aborted;
    }
    m_changed.notify_all();
}

StorePool::Counts StorePool::counts() const
{
    std::lock_guard lock(m_mutex);
    Counts counts = m_counts;
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        // Two busy lanes at 300 and 200 bytes give 500 in flight; the stored m_counts keeps 0
        // there.
        if (lane->busy) counts.inFlight += lane->bytes;
    }
    return counts;
}

void StorePool::abort()
{
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
        for (const std::unique_ptr<Lane>& lane : m_lanes) {
            lane->stopped = true;
            // Idle lanes are aborted as well, so that a store begun later ends too. The threads
            // themselves keep waiting until the destructor sets m_stop.
            lane->connection.abort();
        }
    }
    m_changed.notify_all();
    if (m_turn) m_turn->cancel();
}

bool StorePool::abortRequested() const
{
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        if (lane->connection.abortRequested()) return true;
    }
    return false;
}

void StorePool::quitExtra()
{
    // Starts at 1 because lane 0 is the job's own connection, which the caller ends itself.
    for (size_t i = 1; i < m_lanes.size(); ++i) {
        if (m_lanes[i]->loggedIn && !m_lanes[i]->busy) m_lanes[i]->connection.quit();
    }
}

void StorePool::serve(Lane& lane)
{
    for (;;) {
        File file;
        {
            std::unique_lock lock(m_mutex);
            // A stopped lane sleeps here even while files are queued, and only m_stop or
            // resumeOwn() gets it going again.
            m_changed.wait(lock, [&] { return m_stop || (!lane.stopped && !m_queue.empty()); });
            if (m_stop) return;
            file = m_queue.front();
            m_queue.pop_front();
            lane.busy = true;
            lane.bytes = 0;
        }
        if (!lane.loggedIn) {
            const FtpResult login = lane.connection.connectAndLogin();
            lane.loggedIn = login.ok && lane.connection.isConnected();
            if (!lane.loggedIn) {
                // Not a failure of the job: the server takes fewer sessions, and the others go on.
                {
                    std::lock_guard lock(m_mutex);
                    // The file goes back to the front for another lane to take next. It was never
                    // announced, so no begun file or failure has to be undone.
                    m_queue.push_front(file);
                    lane.busy = false;
                    lane.stopped = true;
                }
                m_changed.notify_all();
                continue;
            }
        }
        const qint64 size = readableFileSize(file.localPath);
        // Stands as the result when the file cannot be read: the server is not asked and the file
        // is not announced as begun.
        FtpResult result = FtpResult::failure(
            FtpFailure::LocalFile, inaccessibleFileMessage(file.localPath));
        bool confirmed = true;
        if (size >= 0) {
            {
                std::lock_guard lock(m_mutex);
                // Serial, latest lane and announcement change under one lock, so m_begun holds the
                // files in serial order. The first serial is 1, which leaves 0 free to mean none.
                m_counts.latestSerial += 1;
                m_counts.latest = 0;
                m_latest = &lane;
                m_begun.push_back({file, size, m_counts.latestSerial});
            }
            postCounted();
            // Read once for each file: confirmEachFile() may be called meanwhile, and the file
            // must be recorded the way it was stored.
            confirmed = m_confirmEach;
            result = confirmed ? lane.connection.store(file.localPath, file.remoteDir, file.name)
                               : lane.connection.storeUnconfirmed(file.localPath, file.remoteDir, file.name);
        }
        {
            std::lock_guard lock(m_mutex);
            // Clearing busy and recording the result are one step under the lock; otherwise
            // drain() could find the pool at rest and miss this failure. The bytes move from in
            // flight to stored in the same step, so the sum does not dip.
            lane.busy = false;
            lane.bytes = 0;
            if (result.ok) {
                m_counts.stored += size;
                if (m_latest == &lane) m_counts.latest = size;
                if (!confirmed) m_drained.unconfirmed.push_back({file, size});
            } else {
                m_drained.failures.push_back({file, result});
                lane.stopped = true;
            }
        }
        m_changed.notify_all();
        postCounted();
    }
}

void StorePool::noteProgress(Lane& lane, qint64 count)
{
    {
        std::lock_guard lock(m_mutex);
        if (!lane.busy) return;
        lane.bytes = count;
        if (m_latest == &lane) m_counts.latest = count;
    }
    postCounted();
}

void StorePool::postCounted()
{
    const qint64 now = steadyMs();
    // The time is tested first, so a call that comes too early leaves the posted flag alone. A
    // count dropped here is not lost, since the next delivery or drain() reads the current state.
    if (now - m_lastCountedMs < kNoteEveryMs || m_countedPosted.exchange(true)) return;
    m_lastCountedMs = now;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            // Cleared before the counts are read, so a change that comes during the handlers can
            // post again.
            m_countedPosted = false;
            deliverBegun();
            if (m_onCounted) m_onCounted();
        },
        Qt::QueuedConnection);
}

void StorePool::deliverBegun()
{
    for (;;) {
        Begun begun;
        {
            // The lock covers only the removal; the handler runs without it, so lanes go on and it
            // may call counts().
            std::lock_guard lock(m_mutex);
            if (m_begun.empty()) return;
            begun = std::move(m_begun.front());
            m_begun.pop_front();
        }
        if (m_onBegun) m_onBegun(begun);
    }
}

} // namespace vl
