#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The unattended demo's support step: a test error raised from the event loop reaches the error
// capture, whose bug report is pictured and sent with OK; then the update check runs, and an offered
// update (when the service publishes a newer version) is answered No.
void tourSupport(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
