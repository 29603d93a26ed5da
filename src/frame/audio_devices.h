#pragma once

#include <QStringList>

namespace vl {

struct AppContext;

// Appends the name (at most 31 characters) of every sound output device, in the system's order.
// False when the enumeration failed; the failure's text then goes to the activity log.
bool GetAudioDevices(AppContext& ctx, QStringList& list);

// The single entry of the settings dialog's device list when listing fails.
inline const QString kNoSoundCardEntry = QStringLiteral("   no sound card   ");

} // namespace vl
