#pragma once

#include <QString>

namespace vl {

// Renames the entry `oldName` of `folder` (ending in "/") to `newName`, in place. The new name must be
// one plain name that stays in the folder (no "/" or "\", not "." or "..", no control character),
// must not hold ";" (the service's file list cannot carry it) and must not exist yet: nothing is
// ever replaced. Returns the message for the user when the rename is refused or fails, in which
// case nothing has moved; empty when it is done (or the name did not change).
QString renameInFolder(const QString& folder, const QString& oldName, const QString& newName);

} // namespace vl
