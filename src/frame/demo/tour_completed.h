#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The unattended demo's walk through a completed tribute: the Download page in Burn mode loads the
// account's completed projects, opens the first project's "Completed_Tribute" folder on the server,
// downloads every file in it, hands the DVD file to the burner and, in Print mode, the artwork to the
// desktop. The burner is VELLORA_DEMO_BURNER when set (the demo's stand-in that records its
// arguments). Needs a completed project on the service; without one the step pictures the empty page.
void tourCompleted(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
