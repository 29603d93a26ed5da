#include "refservice/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace vl::refservice {

namespace {

// This is a local test service, not a production one: the minimum cost keeps every login and every
// identity check of the test suite in the sub-millisecond range, so no cache of verified pairs is
// needed. A real deployment would use the INTERACTIVE limits or stronger.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_MIN;

void ensureSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

std::string hashPassword(std::string_view password)
{
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), kOpsLimit, kMemLimit) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool verifyPassword(const std::string& hash, std::string_view password)
{
    ensureSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace vl::refservice
