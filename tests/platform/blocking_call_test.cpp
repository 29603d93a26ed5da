#include "platform/blocking_call.h"
#include "platform/user_input_hold.h"
#include "platform/vl_error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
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

// Counts the key presses that reach it.
class KeyTarget : public QObject {
public:
    using QObject::QObject;
    int presses = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) ++presses;
        return QObject::event(e);
    }
};

void pressKey(QObject& target)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &key);
}

// While a call waits, keys reach only what takes input during waits and a loop opened meanwhile (a
// message box's); the rest is dropped, not delivered once the wait is over.
TEST(BlockingCall, UserInputIsHeldBackWhileTheCallWaits)
{
    KeyTarget window;
    KeyTarget progressWindow;
    acceptInputDuringWaits(&progressWindow);
    KeyTarget abortButton(&progressWindow);
    KeyTarget messageBox;
    QTimer::singleShot(20, [&] {
        pressKey(window);
        pressKey(abortButton);
        QEventLoop modal;
        QTimer::singleShot(0, &modal, [&] {
            pressKey(messageBox);
            modal.quit();
        });
        modal.exec();
    });
    blocking_call([] { std::this_thread::sleep_for(300ms); });
    QCoreApplication::processEvents();

    EXPECT_EQ(window.presses, 0);
    EXPECT_EQ(abortButton.presses, 1);
    EXPECT_EQ(messageBox.presses, 1);
    pressKey(window);
    EXPECT_EQ(window.presses, 1) << "after the wait";

    // A program that does without.
    setUserInputHeldDuringWaits(false);
    QTimer::singleShot(20, [&] { pressKey(window); });
    blocking_call([] { std::this_thread::sleep_for(200ms); });
    setUserInputHeldDuringWaits(true);
    EXPECT_EQ(window.presses, 2);
}

} // namespace
} // namespace vl
