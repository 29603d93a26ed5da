#pragma once

namespace vl {

// True when the system has at least one sound output device.
bool SoundCardPresent();

} // namespace vl
