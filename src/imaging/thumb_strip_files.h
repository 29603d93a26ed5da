#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The files a thumbnail strip shows from `folder`: every entry but ".", "..", sub-folders and the
// desktop's own "thumbs.db" (in any letter case), hidden files included, sorted case-insensitively.
// Empty when the folder is missing.
QStringList stripFileNames(const QString& folder);

} // namespace vl
