#pragma once

#include <QString>

#include <optional>

namespace vl {

// Names that come from outside (the service's folder, file and group names) may only ever name
// something inside the folder they belong in.

// One path component: not empty, not "." or "..", no "/" or "\", no NUL, no control character.
bool isPlainName(const QString& name);

// `folder` joined with `relative` ("a/b/c.jpg" or "a\b\c.jpg"; every component a plain name, no
// leading separator, no drive letter), with "/" separators. Nothing when `relative` would leave
// `folder`, or when there is no folder (empty). `folder` may end with "/" or not; the result never ends with one.
std::optional<QString> pathInside(const QString& folder, const QString& relative);

// `folder` (not empty) + "/" + `name` as plain text. Unlike QDir::filePath, a name that starts with ":" (which
// Qt would take for one of its resources) stays a file in the folder.
QString childPath(const QString& folder, const QString& name);

} // namespace vl
