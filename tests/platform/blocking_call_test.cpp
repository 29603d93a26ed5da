#include "platform/blocking_call.h"
#include "platform/vl_error.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vl {
namespace {

using namespace std::chrono_literals;

TEST(BlockingCall, EventsKeepFlowingWhileTheWorkRuns)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    bool done = false;
    blocking_call([&] {
        std::this_thread::sleep_for(300ms);
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_GT(ticks, 1);
}

TEST(BlockingCall, NestedCallsBothReturn)
{
    bool innerDone = false;
    QTimer::singleShot(10, [&] {
        blocking_call([] { std::this_thread::sleep_for(200ms); });
        innerDone = true;
    });
    // The outer work ends while the inner call still waits: the outer must still return, after it.
    blocking_call([] { std::this_thread::sleep_for(50ms); });
    EXPECT_TRUE(innerDone);
}

TEST(BlockingCall, TheWorksExceptionIsRethrown)
{
    EXPECT_THROW(blocking_call([] { throw VlError(QStringLiteral("Connection not establshed")); }), VlError);

    // A thread without an event loop just waits, and rethrows the same way.
    std::string caught;
    std::thread plain([&] {
        try {
            blocking_call([] { throw std::runtime_error("from the worker"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    });
    plain.join();
    EXPECT_EQ(caught, "from the worker");
}

} // namespace
} // namespace vl
