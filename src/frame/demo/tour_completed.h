#pragma once

#include "frame/demo/tour_step.h"

#include <QString>

namespace vl {

// The unattended demo's walk through a completed tribute: the Download page in Burn mode loads the
// account's completed projects, opens the first project's "Completed_Tribute" folder on the server,
// downloads its DVD file again after the agent did and, in Print mode, hands the artwork to the
// desktop. Needs a completed project on the service; without one the step pictures the empty page.
void tourCompleted(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

// Burn as the user does it on the Download page in Burn mode: the local folder opened, its DVD file
// chosen and handed to the burner (in the tour, VelloraBurn writing to a test drive, pictured when it
// ends). Does nothing on any other page.
void burnFromDownloadPage(AppContext& ctx, TfMain& main, const QString& localFolder, DemoScreenshots& shots);

} // namespace vl
