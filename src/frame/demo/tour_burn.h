#pragma once

#include <QString>

namespace vl {

struct AppContext;
class DemoScreenshots;

// The tour burns with our own burner: "Burn with" names VelloraBurn in the program folder, in its
// unattended mode, writing to a file that plays the drive and picturing its window at the end.
void burnWithOwnBurner(AppContext& ctx);

// After Burn: waits for VelloraBurn to end, adds the picture of its window to the tour's pictures and
// reports whether the test disc holds `file` exactly.
void showOwnBurn(AppContext& ctx, DemoScreenshots& shots, const QString& file);

} // namespace vl
