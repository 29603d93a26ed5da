#pragma once

#include <QImage>

namespace vl::artwork {

// The agent's tray icons, 32 × 32: a slate disc with a gold candle flame (0 idle), with a gold ring
// (1 checking), a downward arrow (2 downloading) or a tick (3 download done).
constexpr int kTrayIconCount = 4;
QImage paintTrayIcon(int number);

} // namespace vl::artwork
