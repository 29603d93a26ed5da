#pragma once

#include <QString>

namespace vl {

// The windows the programs listen as, and the named messages they send each other.
namespace window_classes {
inline const QString kMainWindow = QStringLiteral("TfMain");  // titled as the main program
inline const QString kAgentWindow = QStringLiteral("TfVLAgent");
inline const QString kAgentTitle = QStringLiteral("VLAgent");
} // namespace window_classes

namespace message_names {
inline const QString kVL = QStringLiteral("VL");
inline const QString kTrayCalled = QStringLiteral("VLTrayCalled");
inline const QString kTrayCalledBurn = QStringLiteral("VLTrayCalled_Burn");
inline const QString kTrayCalledPrint = QStringLiteral("VLTrayCalled_Print");
inline const QString kCloseAgent = QStringLiteral("VLCloseAgent");
// The README demo's tour asks the agent to show what it does (heard only in the demo).
inline const QString kDemoTour = QStringLiteral("VLDemoTour");
} // namespace message_names

} // namespace vl
