#pragma once

#include "platform/helper_process.h"
#include "transfer/progress_relay.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace vl {

// The agent's end of one transfer helper process. A call starts the helper when none runs, sends it
// one request and waits for the answer with the caller's events flowing (blocking_call): closing the
// program aborts the call like kill() does. The helper says it is alive every second while it works;
// one that ends, or stays silent past the silence limit, is ended and the call fails, so that a helper
// that breaks or hangs never holds the agent up. Between calls the helper waits for the next request
// until stop().
class HelperLink final {
public:
    enum class Outcome {
        Answered,    // `answer` holds the helper's answer
        Aborted,     // kill(), an abort flag or the closing program ended the call
        NotStarted,  // the helper could not be started
        Ended,       // the helper ended before it answered
        Silent,      // the helper sent nothing for longer than the silence limit
    };
    struct Reply {
        Outcome outcome = Outcome::Ended;
        QByteArray answer;
        QString failure;  // what went wrong, for the caller's error text
    };

    explicit HelperLink(QString program);
    ~HelperLink();
    HelperLink(const HelperLink&) = delete;
    HelperLink& operator=(const HelperLink&) = delete;

    const QString& program() const { return m_program; }

    // `abort` (may be null) ends the call once it turns true. `onProgress` gets the helper's progress
    // notes on the calling thread, coalesced; `ended` is called on the worker as soon as the answer is
    // in, before the caller's event loop returns.
    Reply call(const QByteArray& request, const std::atomic_bool* abort = nullptr,
               const std::function<void(qint64)>& onProgress = {}, const std::function<void()>& ended = {});

    // Ends the helper at once, from any thread: a running call ends Aborted.
    void kill();
    // Ends an idle helper: its input closes and it ends by itself.
    void stop();
    bool running() const { return m_process.running(); }

    // How long a working helper may send nothing before it counts as hung. Tests shorten it.
    int silenceLimitMs = 20000;

private:
    void exchange(const QByteArray& request, const std::atomic_bool* abort, const std::atomic_bool& cancelled,
                  Reply& reply);

    QString m_program;
    HelperProcess m_process;
    std::atomic_bool m_killed{false};

    // Progress notes arrive on the worker and go to the calling thread.
    ProgressRelay m_progress;
};

} // namespace vl
