#pragma once

#include <QString>

namespace vl::artwork {

// Draws every picture and writes both sounds of the program into `appDir` (with a trailing "/"):
// the artwork folder's header, footer, background, splash, icons and numbered button pictures, and
// the click and mouse-over wave files. False when a file cannot be written.
bool writeArtwork(const QString& appDir);

} // namespace vl::artwork
