#pragma once

#include <QByteArray>

namespace vl {

// Whether the version file's first two lines (the newest major and minor version) name a version
// above major.minor. Further lines are ignored. Throws VlError when either line is not a whole number,
// a missing second line included (an error page saved as the version file, for example).
bool isNewerVersion(const QByteArray& versionFile, int major, int minor);

} // namespace vl
