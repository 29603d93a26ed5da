#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The unattended demo's visit to the supplies store: the catalogue with its pictures, two items
// ordered, the order summary, and the order submitted to the service.
void tourStore(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
