#pragma once

#include <string>
#include <string_view>

namespace vl::refservice {

// Account passwords are kept only as libsodium password hashes (Argon2id, self-describing string).
std::string hashPassword(std::string_view password);
bool verifyPassword(const std::string& hash, std::string_view password);

} // namespace vl::refservice
