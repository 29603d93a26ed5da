#include "refservice/update_files.h"

#include "refservice/data_folder.h"
#include "refservice/owner_only_file.h"

#include <sodium.h>

#include <stdexcept>
#include <string_view>

namespace vl::refservice {

namespace {

std::string toBase64(const unsigned char* bytes, size_t size)
{
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0'));
    return text;
}

// The secret key, made with its public key when the folder has none.
std::string secretKey(const DataFolder& folder)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    std::string secret = readFileOrEmpty(folder.signingSecretKeyFile());
    if (secret.size() == crypto_sign_SECRETKEYBYTES)
        return secret;
    if (!secret.empty())
        throw std::runtime_error(folder.signingSecretKeyFile().string() + " is not an Ed25519 secret key");

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    secret.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(publicKey, reinterpret_cast<unsigned char*>(secret.data()));
    replaceFileOwnerOnly(folder.signingSecretKeyFile(), secret);
    replaceFileOwnerOnly(folder.signingPublicKeyFile(), toBase64(publicKey, sizeof publicKey) + "\n");
    return secret;
}

// What the signature covers, as the program checks it: the version the release is published as, then
// the updater's bytes. An updater signed for one version fails the check when offered as another.
std::string signedContent(const UpdateRelease& release)
{
    return "Vellora update " + std::to_string(release.major) + '.' + std::to_string(release.minor) + '\n'
           + release.updater;
}

} // namespace

std::string updateSigningPublicKey(const DataFolder& folder)
{
    const std::string secret = secretKey(folder);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(publicKey, reinterpret_cast<const unsigned char*>(secret.data()));
    return toBase64(publicKey, sizeof publicKey);
}

std::string publishUpdate(const DataFolder& folder, const UpdateRelease& release)
{
    const std::string secret = secretKey(folder);
    unsigned char signature[crypto_sign_BYTES];
    const std::string content = signedContent(release);
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                         reinterpret_cast<const unsigned char*>(secret.data()));

    const auto httpUpdate = folder.httpRoot() / "update";
    std::filesystem::create_directories(httpUpdate);
    std::filesystem::create_directories(folder.updateFtpRoot());
    replaceFileOwnerOnly(folder.updateFtpRoot() / kUpdaterFileName, release.updater);
    replaceFileOwnerOnly(folder.updateFtpRoot() / (std::string(kUpdaterFileName) + ".sig"),
                         std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
    // Last, so that a client never sees a version whose files are not in place yet.
    replaceFileOwnerOnly(httpUpdate / "version.dat",
                         std::to_string(release.major) + "\r\n" + std::to_string(release.minor) + "\r\n");
    return updateSigningPublicKey(folder);
}

std::string demoUpdater()
{
    return "#!/bin/sh\n"
           "# Demo updater of the reference service: it installs nothing.\n"
           "echo 'Vellora demo update: there is nothing to install.'\n";
}

} // namespace vl::refservice
