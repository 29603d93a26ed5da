#include "helper_link.h"

#include "helper_messages.h"

#include "platform/blocking_call.h"

namespace vl {

namespace {

constexpr int kPollMs = 100;

} // namespace

HelperLink::HelperLink(QString program) : m_program(std::move(program)) {}

HelperLink::~HelperLink()
{
    stop();
}

HelperLink::Reply HelperLink::call(const QByteArray& request, const std::atomic_bool* abort,
                                   const std::function<void(qint64)>& onProgress, const std::function<void()>& ended)
{
    Reply reply;
    // A helper killed between two calls is gone: it is reaped now, and the call starts a new one.
    if (m_killed.exchange(false)) m_process.stop(0);
    m_progress.setHandler(onProgress);
    m_progress.begin(-1);  // the helper sends changes only
    std::atomic_bool cancelled{false};
    blocking_call(
        [&] {
            exchange(request, abort, cancelled, reply);
            if (ended) ended();
        },
        [&] {
            cancelled = true;
            m_process.kill();
        });

    m_progress.end();
    m_progress.setHandler({});
    return reply;
}

// Runs on the worker thread: the process is this thread's alone until the call returns.
void HelperLink::exchange(const QByteArray& request, const std::atomic_bool* abort, const std::atomic_bool& cancelled,
                          Reply& reply)
{
    const auto aborted = [&] { return cancelled || m_killed || (abort && *abort); };
    bool sent = m_process.running() && m_process.send(request);
    // A helper that ended while it waited for this request is replaced by a new one.
    if (!sent) {
        m_process.stop(0);
        if (!m_process.start(m_program, reply.failure)) {
            reply.outcome = Outcome::NotStarted;
            return;
        }
        sent = m_process.send(request);
    }
    int silentMs = 0;
    for (;;) {
        if (aborted()) m_process.kill();
        QByteArray message;
        const HelperProcess::Received received =
            sent ? m_process.receive(message, kPollMs) : HelperProcess::Received::Ended;
        if (received == HelperProcess::Received::Ended) {
            m_process.stop(0);
            reply.outcome = aborted() ? Outcome::Aborted : Outcome::Ended;
            reply.failure = QStringLiteral("The transfer helper ended unexpectedly");
            return;
        }
        if (received == HelperProcess::Received::Nothing) {
            silentMs += kPollMs;
            if (silentMs < silenceLimitMs) continue;
            m_process.kill();
            m_process.stop(0);
            reply.outcome = Outcome::Silent;
            reply.failure = QStringLiteral("The transfer helper stopped answering");
            return;
        }
        silentMs = 0;
        const auto kind = helper_messages::kindOf(message);
        qint64 count = 0;
        if (kind == helper_messages::Kind::Alive) continue;
        if (kind == helper_messages::Kind::Progress) {
            if (helper_messages::decodeProgress(message, count)) m_progress.note(count);
            continue;
        }
        reply.outcome = Outcome::Answered;
        reply.answer = message;
        return;
    }
}

void HelperLink::kill()
{
    m_killed = true;
    m_process.kill();
}

void HelperLink::stop()
{
    m_process.stop();
}

} // namespace vl
