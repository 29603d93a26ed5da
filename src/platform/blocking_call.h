#pragma once

#include <functional>

namespace vl {

// Runs `work` on a worker thread and returns when it has finished. While it runs, a thread that has
// a Qt event dispatcher keeps processing events (timers, repaints, clicks stay alive); code without
// one simply waits. Aborting is the work's own business (an atomic flag it checks). An exception
// thrown by `work` is rethrown here.
void blocking_call(const std::function<void()>& work);

} // namespace vl
