#pragma once

#include <QString>

#include <optional>

namespace vl {

// The extension of a picture's address: from the last "." of its last "/"-separated part, the
// query and fragment left out ("http://h/store/item1.jpg?v=2" → ".jpg"); empty when there is none.
QString pictureUrlExtension(const QString& url);

// The local copy of picture `n` of one store opening: `tempFolder` + `stamp` + "_" + n + the
// address's extension. Nothing when that name would leave `tempFolder` (an extension from the
// service carrying separators, "..", or control characters).
std::optional<QString> localPictureFile(const QString& tempFolder, const QString& stamp, int n, const QString& url);

} // namespace vl
