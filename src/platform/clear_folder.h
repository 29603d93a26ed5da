#pragma once

#include <QString>

namespace vl {

// Deletes a folder with everything in it, silently. True when the folder is gone afterwards
// (a folder that did not exist counts as success).
bool ClearFolder(const QString& path);

} // namespace vl
