#pragma once

#include <QString>

namespace vl {

// Section, key and value names in the settings files match whatever their case, as the files'
// original readers matched them.
inline bool sameStoredName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace vl
