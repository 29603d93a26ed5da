/*
 * Checks a detached signature with libsodium, going from library to key to signature file to
 * content, where the first step that fails sets `why` and ends the check.
 */
#include "file_signature.h"

#include <QFile>

#include <sodium.h>

namespace vl {

namespace {

bool readWhole(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    // readAll() hands back what it got before a read error, so the error state has to tell a
    // partial file from a whole one.
    return file.error() == QFileDevice::NoError;
}

} // namespace

bool verifySignature(const QByteArray& content, const QString& signatureFile, const QString& publicKeyBase64,
                     QString& why)
{
    if (sodium_init() < 0) {
        why = QStringLiteral("the signature library cannot be initialised");
        return false;
    }
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    const QByteArray keyText = publicKeyBase64.trimmed().toLatin1();
    size_t keyLength = 0;
    // A short key can decode without error, so its length is compared too: 44 base64 characters
    // with padding make the 32 bytes.
    if (keyText.isEmpty()
        || sodium_base642bin(publicKey, sizeof publicKey, keyText.constData(), size_t(keyText.size()), nullptr,
                             &keyLength, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0
        || keyLength != sizeof publicKey) {
        why = QStringLiteral("no usable public key");
        return false;
    }
    QByteArray signature;
    // The verify call takes no signature length and reads crypto_sign_BYTES bytes, so the size
    // must match first.
    if (!readWhole(signatureFile, signature) || signature.size() != crypto_sign_BYTES) {
        why = QStringLiteral("no signature");
        return false;
    }
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(content.constData()),
                                    size_t(content.size()), publicKey) != 0) {
        why = QStringLiteral("the signature does not match");
        return false;
    }
    return true;
}

} // namespace vl
