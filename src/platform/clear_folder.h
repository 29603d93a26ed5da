#pragma once

#include <QString>

namespace vl {

// Deletes `path` with everything in it, silently, when it lies below `within` (the folder it belongs
// in: the program folder, the default folder). No symbolic link is ever followed: a link on the way
// from `within` to `path` refuses the deletion (what it points to lies elsewhere), and links inside
// the tree, or a link at `path` itself, are removed as links. True when nothing is left at `path`;
// a path that did not exist counts as success.
bool ClearFolder(const QString& path, const QString& within);

} // namespace vl
