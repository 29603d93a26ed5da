#pragma once

#include <QString>

namespace vl {

enum class DiscImageKind { NotAnImage, Iso9660, Udf };

// What a file holds, told by its content (its name says nothing): an ISO 9660 or UDF file system as
// a DVD image file carries it from its first byte, or anything else.
DiscImageKind discImageKind(const QString& path);

} // namespace vl
