#pragma once

#include <QString>

namespace vl {

struct AppContext;
class TfVLAgent;

// The README demo's part of the agent (VELLORA_DEMO_SCREENSHOTS=<folder>): when the main program's tour
// asks, the agent pictures its tray menu, checks and downloads the completed projects, pictures the
// screen with its balloon, answers the balloon as a user would (which brings the main program to its
// Burn page) and closes. Messages go to the standard error output instead of message boxes. Never part
// of a normal run.
void installAgentTour(AppContext& ctx, TfVLAgent& agent, const QString& folder);

} // namespace vl
