#include "blocking_call.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <thread>

namespace vl {

void blocking_call(const std::function<void()>& work)
{
    std::exception_ptr failure;
    const auto runWork = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };

    const bool keepEventsFlowing =
        QCoreApplication::instance() && QAbstractEventDispatcher::instance(QThread::currentThread()) != nullptr;
    if (!keepEventsFlowing) {
        std::thread(runWork).join();
    } else {
        QEventLoop loop;
        // A jthread joins even if an exception unwinds out of the loop, before the loop goes away.
        std::jthread worker([&] {
            runWork();
            // Queued: the quit is delivered by the loop's own thread, even if it has not started yet.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace vl
