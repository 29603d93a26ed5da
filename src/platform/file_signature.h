#pragma once

#include <QString>

namespace vl {

// Checks a file against its detached Ed25519 signature (the raw 64 signature bytes in a file of their
// own) with a base64 public key. True only when the signature verifies; otherwise `why` says what
// failed (a missing or short signature, an unusable key, a file that does not match).
bool verifyFileSignature(const QString& file, const QString& signatureFile, const QString& publicKeyBase64,
                         QString& why);

} // namespace vl
