#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The unattended demo's scanning: the demo tribute reopened and taken to the scan page, one page
// scanned, the capability console turned to the document feeder (and pictured), then a feeder batch
// scanned into the tribute and the strip pictured. Needs a scanner (the demo's software scanner) and
// the tribute of the tribute step.
void tourScanning(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
