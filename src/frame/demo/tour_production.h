#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The production service's turn between submission and download: with VELLORA_DEMO_PRODUCER set, that
// program is run with the id of the project the tour just submitted as its one argument, and the tour
// waits until it ends (the demo and the end-to-end test have the reference service produce the
// project's DVD file and artwork there). Without it, or without a submitted project, nothing happens.
void tourProduction(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
