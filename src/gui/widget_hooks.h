#pragma once

namespace vl {

struct AppContext;

// Connects the context to the widget world: log lines name the active window and its focus
// control by object name, and requests show the hourglass cursor.
void installWidgetHooks(AppContext& ctx);

} // namespace vl
