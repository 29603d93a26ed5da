/*
 * Runs queued jobs on one owned thread. post appends to the queue under the mutex and wakes run,
 * which takes jobs from the front; call builds on post, waits for its job and carries an exception
 * back to the caller.
 */
#include "scanning/scanner_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <future>

namespace vl::scanning {

// m_thread is declared last, so the mutex, the queue and the flag exist before run uses them.
ScannerThread::ScannerThread() : m_thread([this] { run(); }) {}

ScannerThread::~ScannerThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ScannerThread::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void ScannerThread::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            // An empty queue after the wait means m_ending is set; jobs still queued are run
            // first.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs unlocked, so a job may post others. Nothing catches here: a job given straight to
        // post must not throw.
        job();
    }
}

void ScannerThread::call(const std::function<void()>& job, Wait wait)
{
    std::exception_ptr failure;
    const auto guarded = [&job, &failure] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    // Queueing from the worker itself would wait forever for a job only this thread can run.
    if (onThisThread()) {
        guarded();
    } else if (wait == Wait::KeepEventsFlowing && QCoreApplication::instance() &&
               QAbstractEventDispatcher::instance(QThread::currentThread())) {
        // `done` is set by a call queued to this thread's loop, so the loop outlives every use of it.
        QEventLoop loop;
        bool done = false;
        post([&] {
            guarded();
            QMetaObject::invokeMethod(&loop, [&] {
                done = true;
                loop.quit();
            }, Qt::QueuedConnection);
        });
        while (!done) loop.exec();
    } else {
        std::promise<void> finished;
        post([&] {
            guarded();
            finished.set_value();
        });
        finished.get_future().wait();
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace vl::scanning
