#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace vl {

// Hands the byte counts of a call that runs on a worker thread to a handler on the thread that made
// the relay: one queued delivery at a time, which always reads the latest count, at most one every
// kPostEveryMs (libcurl reports every 64 KiB, and waking the window's thread for each would cost a
// fast transfer a tenth of its speed), and none left over from a call that has ended.
class ProgressRelay final {
public:
    void setHandler(std::function<void(qint64 count)> handler) { m_handler = std::move(handler); }

    // A call begins with `count` already done (a resumed download's offset): only a change goes out.
    void begin(qint64 count);
    // On the worker: the count so far.
    void note(qint64 count);
    // Once the call has ended, on the thread that made the call: the last count goes out if it has
    // not yet, and deliveries still queued are dropped. A call made on another thread than the
    // relay's gets that last count on its own thread: its handler must be thread-safe.
    void end();

    static constexpr qint64 kPostEveryMs = 20;

private:
    void deliver(quint64 generation);

    std::function<void(qint64)> m_handler;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::atomic<qint64> m_count{0};
    std::atomic<bool> m_posted{false};
    std::atomic<quint64> m_generation{0};
    std::atomic<qint64> m_delivered{0};
    qint64 m_lastPostMs = 0;  // the worker's
};

} // namespace vl
