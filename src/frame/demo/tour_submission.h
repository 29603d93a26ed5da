#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The unattended demo's submission: the tribute of the tribute step reopened with two themes, on to
// the scan page and, by its Next, the e-mail prompt and the Upload page; Finish with the agreement
// accepted, the upload, the three registrations and "Job done!". Pictures the Upload page and the
// agreement dialog.
void tourSubmission(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
