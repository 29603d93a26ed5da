#pragma once

#include <QByteArray>
#include <QString>

namespace vl {

// Checks `content` against its detached Ed25519 signature (the raw 64 signature bytes in a file of their
// own) with a base64 public key. The caller checks the very bytes it goes on to use, never a file that
// could change after the check. True only when the signature verifies; otherwise `why` says what
// failed (a missing or short signature, an unusable key, content that does not match).
bool verifySignature(const QByteArray& content, const QString& signatureFile, const QString& publicKeyBase64,
                     QString& why);

} // namespace vl
