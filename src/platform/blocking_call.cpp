#include "blocking_call.h"

#include "clock.h"
#include "user_input_hold.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>
#include <thread>

namespace vl {

namespace {

constexpr long long kNoDeadline = -1;
thread_local long long t_deadlineMs = kNoDeadline;

// The aborts of the calls running now, on every thread. abortRunningBlockingCalls() calls them under
// the lock, so a call that ends meanwhile cannot take its abort away while it runs.
std::mutex g_runningMutex;
std::list<const std::function<void()>*> g_running;

class RunningCall {
public:
    explicit RunningCall(const std::function<void()>& abort) : m_abort(abort)
    {
        if (!m_abort) return;
        std::lock_guard lock(g_runningMutex);
        m_entry = g_running.insert(g_running.end(), &m_abort);
    }
    ~RunningCall()
    {
        if (!m_abort) return;
        std::lock_guard lock(g_runningMutex);
        g_running.erase(m_entry);
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

private:
    const std::function<void()>& m_abort;
    std::list<const std::function<void()>*>::iterator m_entry;
};

// The worker a thread's blocking calls run on, kept between calls: a thread started for every call
// costs more than a round trip to a fast peer. Only its owning thread hands it work. A call started
// while it is busy (from an event handled during another call's wait) gets a thread of its own.
class CallWorker {
public:
    ~CallWorker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    bool busy() const { return m_busy; }

    void start(std::function<void()> task)
    {
        m_busy = true;
        if (!m_thread.joinable()) m_thread = std::thread([this] { serve(); });
        {
            std::lock_guard lock(m_mutex);
            m_task = std::move(task);
            m_finished = false;
        }
        m_changed.notify_all();
    }

    // Returns once the task handed over has returned.
    void waitUntilFinished()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_finished; });
        m_busy = false;
    }

private:
    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || m_task; });
            if (m_stop) return;
            const std::function<void()> task = std::exchange(m_task, nullptr);
            lock.unlock();
            task();
            lock.lock();
            m_finished = true;
            m_changed.notify_all();
        }
    }

    bool m_busy = false;  // the owning thread's
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_task;
    bool m_finished = true;
    bool m_stop = false;
    std::thread m_thread;
};

thread_local CallWorker t_worker;

} // namespace

void blocking_call(const std::function<void()>& work, const std::function<void()>& abort)
{
    std::exception_ptr failure;
    std::atomic_bool finished{false};
    const auto runWork = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    };
    const RunningCall running(abort);

    const bool keepEventsFlowing =
        QCoreApplication::instance() && QAbstractEventDispatcher::instance(QThread::currentThread()) != nullptr;
    if (!keepEventsFlowing) {
        runWork();  // nothing to keep flowing: the work may as well run here
    } else {
        QEventLoop loop;
        const auto workThenQuit = [&] {
            runWork();
            // Queued: the quit is delivered by the loop's own thread, even if it has not started yet.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        };
        // The work is waited for even if an exception unwinds out of the loop, before the loop goes away.
        std::jthread ownThread;
        struct WaitForKeptWorker {
            bool used;
            ~WaitForKeptWorker()
            {
                if (used) t_worker.waitUntilFinished();
            }
        } waitForKeptWorker{!t_worker.busy()};
        if (waitForKeptWorker.used) {
            t_worker.start(workThenQuit);
        } else {
            ownThread = std::jthread(workThenQuit);
        }
        // Destroyed before the worker joins: whatever ends the wait early also ends the work.
        struct AbortUnlessFinished {
            const std::atomic_bool& finished;
            const std::function<void()>& abort;
            ~AbortUnlessFinished()
            {
                if (!finished && abort) abort();
            }
        } abortUnlessFinished{finished, abort};

        if (abort && t_deadlineMs != kNoDeadline)
            QTimer::singleShot(std::max(0LL, t_deadlineMs - steadyMs()), &loop, abort);
        // The loop ends before the work only when the program quits (QCoreApplication::exit ends
        // every event loop and refuses new ones): nobody is left to wait for the result. Clicks and
        // keys meanwhile are dropped: they would run another handler inside the one that waits.
        const UserInputHold holdInput;
        loop.exec();
    }
    if (failure) std::rethrow_exception(failure);
}

void abortRunningBlockingCalls()
{
    std::lock_guard lock(g_runningMutex);
    for (const std::function<void()>* abort : g_running) (*abort)();
}

BlockingCallDeadline::BlockingCallDeadline(int ms) : m_previous(t_deadlineMs)
{
    t_deadlineMs = steadyMs() + ms;
}

BlockingCallDeadline::~BlockingCallDeadline()
{
    t_deadlineMs = m_previous;
}

} // namespace vl
