#pragma once

#include "frame/demo/tour_step.h"

#include <QString>

namespace vl {

// The honoree of the tribute this walk makes; later steps reopen the tribute by this name.
inline const QString kDemoHonoree = QStringLiteral("Mary Ann Lee");

// The unattended demo's walk through a tribute: a new project entered with photographs, saved on the
// way to the scan page, a page delivered into its scans folder, back, and the project reopened by its
// name. Needs VELLORA_DEMO_TRIBUTES (a folder for the projects) when no default folder is set.
void tourTribute(AppContext& ctx, TfMain& main, DemoScreenshots& shots);

} // namespace vl
