#pragma once

#include "frame/demo/tour_step.h"

namespace vl {

// The unattended demo's look at the themes: "Personalization Options" ticked on a new tribute, the
// catalogue's tree, a picture, a sound and a video insert previewed and played, two themes chosen.
// Theme files the agent has not fetched yet are fetched first from the account's FTP space, as the
// agent would.
void tourThemes(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
