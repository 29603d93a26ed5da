// The update files: version.dat over HTTP, the updater and its signature in the update FTP account.

#include "ftp_request.h"
#include "service_test_base.h"

#include <QFile>
#include <QRegularExpression>

#include <httplib.h>
#include <sodium.h>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

// Reads the published update as a client would, the version number by HTTP and the updater with
// its signature by FTP, and checks them with the public key that the service's commands print.
class UpdateFilesTest : public ServiceTest {
protected:
    std::string versionFile()
    {
        httplib::Client http("127.0.0.1", service.httpPort());
        const auto reply = http.Get("/update/version.dat");
        // A failed request gives a text that no version file holds, so a comparison fails with a
        // readable message.
        return reply && reply->status == 200 ? reply->body : std::string("(no file)");
    }

    // Fetches the updater and its signature from the update account and checks one against the other,
    // the signature covering the version ("3.21") the updater is published as.
    bool updaterVerifies(const std::string& publicKeyBase64, const std::string& version, std::string& updater)
    {
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        size_t length = 0;
        // sodium_init returns 1 when it has already run, so only a negative result is a failure. A
        // shorter key can decode without error, which is why the length is compared as well.
        if (sodium_init() < 0
            || sodium_base642bin(publicKey, sizeof publicKey, publicKeyBase64.data(), publicKeyBase64.size(), nullptr,
                                 &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0
            || length != sizeof publicKey)
            return false;
        FtpRequest ftp(service.ftpAddress(), QStringLiteral("vlupdate"), QStringLiteral("vlupdate"));
        std::string signature;
        // The verify call below takes no signature length and reads crypto_sign_BYTES bytes, so a
        // signature of another size has to be turned away first.
        if (ftp.download("VelloraUpdate.bin", updater) != CURLE_OK
            || ftp.download("VelloraUpdate.bin.sig", signature) != CURLE_OK || signature.size() != crypto_sign_BYTES)
            return false;
        // The signed message is a line with the version followed by the updater's bytes. The same
        // bytes checked as "3.22" instead of "3.21" therefore fail.
        const std::string content = "Vellora update " + version + "\n" + updater;
        return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                           reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                                           publicKey) == 0;
    }

    static std::string printedKey(const QString& output)
    {
        // Captures the text after the label up to the next white space. Without a match the
        // capture is empty, which the caller checks before using the key.
        static const QRegularExpression key(QStringLiteral("update public key: (\\S+)"));
        return key.match(output).captured(1).toStdString();
    }
};

TEST_F(UpdateFilesTest, SeededReleaseIsServedAndSignedWithThePrintedKey)
{
    // There is no key until the first release is seeded, so this check has to come before
    // seedDemo().
    EXPECT_TRUE(service.updatePublicKey().isEmpty());
    const std::string key = printedKey(service.seedDemo());
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(service.updatePublicKey().toStdString(), key);
    // Version 3.21 is served as two lines, 3 and 21, each ended by CR LF.
    EXPECT_EQ(versionFile(), "3\r\n21\r\n");
    std::string updater;
    EXPECT_TRUE(updaterVerifies(key, "3.21", updater));
    EXPECT_FALSE(updater.empty());
    EXPECT_FALSE(updaterVerifies(key, "3.22", updater)) << "the signature covers the version too";
    // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else, so the signing
    // key's file may be open to its owner only.
    EXPECT_EQ(QFile(service.dataDir() + QStringLiteral("update-signing.key")).permissions() & 0x0077, 0);

    // A new release keeps the key; a changed file no longer matches the old signature.
    QFile payload(service.dataDir() + QStringLiteral("../new-updater.bin"));
    ASSERT_TRUE(payload.open(QIODevice::WriteOnly));
    payload.write("new updater bytes");
    // Closing writes out the buffered bytes; publish-update reads the file by its name and could
    // otherwise find it empty.
    payload.close();
    const QString published = service.admin(QStringLiteral("publish-update"),
                                            {QStringLiteral("--version"), QStringLiteral("3.22"),
                                             QStringLiteral("--file"), payload.fileName()});
    // Clients check updates with a key they already hold, so publishing again must print the same
    // one.
    EXPECT_EQ(printedKey(published), key);
    EXPECT_EQ(versionFile(), "3\r\n22\r\n");
    ASSERT_TRUE(updaterVerifies(key, "3.22", updater));
    EXPECT_EQ(updater, "new updater bytes");
}

} // namespace
} // namespace vl::test
