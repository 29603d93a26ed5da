#pragma once

namespace vl {

struct AppContext;
class DemoScreenshots;
class TfMain;

// One step of the unattended tour: it drives the main window as a user would and pictures what it
// shows. Each subsystem's step lives in a file of its own in this folder; the tour runs them in the
// order of its list and shows the Start page between them.
using TourStep = void (*)(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
