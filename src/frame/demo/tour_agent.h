#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The unattended demo's look at the tray agent that the start-up launched: the agent is asked to show
// its menu, check and download the completed projects and answer its "Download finished" balloon;
// the balloon brings this program to its Burn page, which is pictured, and there the DVD file of the
// tribute the tour submitted goes to the burner. Skipped when no agent runs.
void tourAgent(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
