#pragma once

class QObject;

namespace vl {

// While a wait for a peer runs on the interface thread, the program's windows take no user input
// (mouse, keys, wheel, touch, drops): a click or a key cannot start a second handler inside the one
// that waits. Repaints, timers and the window system's own events (a close) go on, and input is
// dropped, never delivered late. Two windows still take input:
//  - a window marked with acceptInputDuringWaits (a progress window's own Abort);
//  - a modal window opened during the wait (a message box): its own event loop is a level deeper,
//    and Qt's modality keeps its input away from the other windows.
//
// Lives on the stack around a QEventLoop::exec() of the application's thread; on any other thread,
// or when the program turned holding off, it does nothing.
class UserInputHold final {
public:
    UserInputHold();
    ~UserInputHold();
    UserInputHold(const UserInputHold&) = delete;
    UserInputHold& operator=(const UserInputHold&) = delete;

private:
    bool m_holding = false;
};

// Lets `target` (a widget and, where it has one, its window-system window) and everything inside it
// take user input while a wait holds it back.
void acceptInputDuringWaits(QObject* target);

// On unless the program turns it off: a program whose own state already keeps work from starting
// twice, and whose menu must stay usable during long work, does without.
void setUserInputHeldDuringWaits(bool held);

} // namespace vl
