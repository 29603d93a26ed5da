/*
 * Stores one file at a time over its own connection, on a thread that lives as long as the object.
 * start() puts the file in m_next, runFiles() logs in if needed, stores it and leaves the result
 * in m_outcome, and take() collects it there. m_mutex guards m_next, m_outcome and m_stop, and
 * m_changed signals their changes both ways. The outcome of one file must be taken before the next
 * is started.
 */
#include "store_lane.h"

#include "platform/blocking_call.h"

#include <QMetaObject>

namespace vl {

StoreLane::StoreLane(std::unique_ptr<FtpConnection> connection, const FtpEndpoint& endpoint, int stepTimeoutSeconds,
                     std::shared_ptr<ProtocolLog> protocolLog)
    : m_connection(std::move(connection))
{
    m_connection->setEndpoint(endpoint);
    m_connection->setPassive(true);
    m_connection->setStepTimeoutSeconds(stepTimeoutSeconds);
    m_connection->setProtocolLog(std::move(protocolLog));
    // May run on the lane's thread (a call's last count): it only stores and posts.
    m_connection->setProgressHandler([this](qint64 count) { noteProgress(count); });
    // Started last, so the connection is fully set up before the thread can use it.
    m_thread = std::thread([this] { runFiles(); });
}

StoreLane::~StoreLane()
{
    {
        std::lock_guard lock(m_mutex);
        // Set before the abort, so the thread ends after the running call instead of beginning a
        // waiting file.
        m_stop = true;
    }
    m_connection->abort();
    m_changed.notify_all();
    m_thread.join();
}

void StoreLane::noteProgress(qint64 count)
{
    m_bytes = count;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            // A count that arrives after its file was settled belongs to no file in flight.
            if (m_handedOver && m_onProgress) m_onProgress(m_bytes);
        },
        Qt::QueuedConnection);
}

void StoreLane::start(const File& file)
{
    m_handedOver = true;
    m_bytes = 0;
    {
        std::lock_guard lock(m_mutex);
        m_next = file;
    }
    m_changed.notify_all();
}

std::optional<StoreLane::Outcome> StoreLane::take(bool wait)
{
    if (!m_handedOver) return std::nullopt;
    if (wait) {
        blocking_call(
            [this] {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_outcome.has_value(); });
            },
            [this] { abort(); });
    }
    std::lock_guard lock(m_mutex);
    if (!m_outcome) return std::nullopt;
    m_handedOver = false;
    return std::exchange(m_outcome, std::nullopt);
}

void StoreLane::abort()
{
    // The running call ends; a file not yet begun ends at its first step.
    m_connection->abort();
}

void StoreLane::quit()
{
    // m_loggedIn is the thread's; with no file handed over the thread is waiting, and the lock in
    // take() has made its last write visible here.
    if (m_handedOver || !m_loggedIn) return;
    m_connection->quit();
}

void StoreLane::runFiles()
{
    for (;;) {
        File file;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_next.has_value(); });
            if (m_stop) return;
            file = *std::exchange(m_next, std::nullopt);
        }
        Outcome outcome{file, {}, false};
        if (!m_loggedIn) {
            const FtpResult login = m_connection->connectAndLogin();
            m_loggedIn = login.ok && m_connection->isConnected();
            // A login cut short by an abort does not make the lane unavailable.
            if (!m_loggedIn) outcome.unavailable = !m_connection->abortRequested();
            // A login that reports success without an open connection must become a failure, or
            // the file would pass as stored.
            if (!m_loggedIn) outcome.result = login.ok ? FtpResult::failure(FtpFailure::Connection, QString()) : login;
        }
        if (m_loggedIn) outcome.result = m_connection->store(file.localPath, file.remoteDir, file.name);
        {
            std::lock_guard lock(m_mutex);
            m_outcome = std::move(outcome);
        }
        m_changed.notify_all();
    }
}

} // namespace vl
