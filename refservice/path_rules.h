#pragma once

#include <string_view>

namespace vl::refservice {

// One file or folder name from a request that stays inside its folder: not empty, not "." or "..",
// without "/", "\" or control characters (blanks and non-ASCII letters are fine: project folders are
// named after people).
bool isSafeName(std::string_view name);

// "a/b/c" made of safe names: relative, no empty part, nothing that climbs out.
bool isSafeRelativePath(std::string_view path);

// Text that travels as one reply line or one mail header: no CR, LF or other control characters
// (a TAB is allowed).
bool isSingleLine(std::string_view text);

} // namespace vl::refservice
