#pragma once

namespace vl::refservice {

// Only the ASCII digits, whatever the locale says.
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace vl::refservice
