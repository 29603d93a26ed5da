#pragma once

#include <string_view>

namespace vl::refservice {

// An amount as the clients write it: digits, optionally a "." or "," and one to four decimals
// ("3", "12.5", "0,125"). No sign, no thousands separator.
bool isMoneyText(std::string_view text);

} // namespace vl::refservice
