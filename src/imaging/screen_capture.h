#pragma once

#include <QString>

namespace vl {

// The primary screen as a JPEG file at `path` (quality 100). Any failure is swallowed: the result is
// always true and an unreadable screen leaves no file.
bool CaptureScreenAsJpeg(const QString& path);

} // namespace vl
