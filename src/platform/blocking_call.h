#pragma once

#include <functional>

namespace vl {

// Runs `work` and returns when it has finished. A thread that has a Qt event dispatcher hands it to a
// worker thread and keeps processing events meanwhile (timers and repaints stay alive; on the
// application's thread user input is held back, see UserInputHold); on a thread without one the work
// simply runs there. An exception thrown by `work` is rethrown here.
//
// `abort` makes the work end early (typically it sets an atomic flag the work checks and wakes it).
// It is called when the program quits while the work runs (the quit ends every event loop, so
// nothing is left to wait for) and when a BlockingCallDeadline in force runs out, both on the
// calling thread and only where it has an event dispatcher; and by abortRunningBlockingCalls(), on
// that function's thread, under a lock that starting a blocking call with an abort also takes. So
// an abort must be thread-safe, must never start a blocking call itself, and must be harmless once
// the work has finished, since it can still come then. Without it those only wait for the work.
void blocking_call(const std::function<void()>& work, const std::function<void()>& abort = {});

// Aborts every blocking call running now, on any thread: the program is closing and must not wait
// for a peer that stalls.
void abortRunningBlockingCalls();

// While one lives, blocking calls started on this thread are aborted once `ms` have passed since it
// was made, so that a closing program's last request cannot hold the close up. A thread without an
// event dispatcher has no timer to do it: there it changes nothing.
class BlockingCallDeadline final {
public:
    explicit BlockingCallDeadline(int ms);
    ~BlockingCallDeadline();
    BlockingCallDeadline(const BlockingCallDeadline&) = delete;
    BlockingCallDeadline& operator=(const BlockingCallDeadline&) = delete;

private:
    long long m_previous;
};

} // namespace vl
