#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vl::scanning {

// The one thread that talks to the scanner library: jobs run on it one after another, in the order
// they were handed over. A device may take seconds to answer; callers on the window's thread wait
// with the event loop running, so the window stays alive.
class ScannerThread final {
public:
    ScannerThread();
    // Runs the jobs still queued, then ends the thread.
    ~ScannerThread();
    ScannerThread(const ScannerThread&) = delete;
    ScannerThread& operator=(const ScannerThread&) = delete;

    // Queues a job and returns at once.
    void post(std::function<void()> job);
    // Queues a job and returns when it has run; an exception it throws is rethrown here. A thread with
    // an event loop keeps processing events meanwhile, unless told to wait without (while its objects
    // are being destroyed).
    enum class Wait { KeepEventsFlowing, Blocking };
    void call(const std::function<void()>& job, Wait wait = Wait::KeepEventsFlowing);

    bool onThisThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace vl::scanning
