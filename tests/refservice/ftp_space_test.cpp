/*
 * Runs real FTP transfers against a running service: bytes must come back unchanged, a wrong
 * password is refused, and one account can neither list nor fetch another's files. The fixture's
 * requests use the sample account. Its paths begin with the account's folder, because an FTP login
 * lands one level above it.
 */
#include "ftp_request.h"
#include "service_test_base.h"

#include <QFile>

#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Yields 64 times 256 = 16384 bytes, NUL, CR and LF included, so a transfer that converts line
// ends or stops at a NUL is caught.
std::string everyByteValue()
{
    std::string data;
    for (int round = 0; round < 64; ++round)
        for (int value = 0; value < 256; ++value)
            data += static_cast<char>(value);
    return data;
}

class FtpSpaceTest : public ServiceTest {
protected:
    FtpRequest harbor{service.ftpAddress(), account.ftpUser, account.ftpPassword};
    const std::string folder = account.ftpDir.toStdString() + "/";
};

TEST_F(FtpSpaceTest, StoresFilesInTheAccountsOwnFolderAndReturnsThemIntact)
{
    const std::string data = everyByteValue();
    ASSERT_EQ(harbor.upload(folder + "Smith_John/photo.bin", data), CURLE_OK);

    // The file is read from disk too, since upload and download faults that cancel out would pass
    // a round trip.
    QFile stored(service.ftpRoot(account.ftpUser) + account.ftpDir + QStringLiteral("/Smith_John/photo.bin"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << stored.fileName().toStdString();
    EXPECT_TRUE(stored.readAll().toStdString() == data) << "the stored file differs from the upload";

    std::string received;
    ASSERT_EQ(harbor.download(folder + "Smith_John/photo.bin", received), CURLE_OK);
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data) << "the download differs from the upload";
}

TEST_F(FtpSpaceTest, RefusesAWrongPassword)
{
    FtpRequest intruder(service.ftpAddress(), account.ftpUser, QStringLiteral("not-the-password"));
    std::string received;
    EXPECT_EQ(intruder.download(folder, received), CURLE_LOGIN_DENIED);
}

TEST_F(FtpSpaceTest, AnAccountCannotReachAnotherAccountsFiles)
{
    ASSERT_EQ(harbor.upload(folder + "private.txt", "harbor only"), CURLE_OK);
    const RefAccount other = sampleAccount(QStringLiteral("other"));
    service.addAccount(other);  // while the FTP server runs
    FtpRequest otherFtp(service.ftpAddress(), other.ftpUser, other.ftpPassword);

    std::string listing;
    ASSERT_EQ(otherFtp.download("", listing), CURLE_OK);
    EXPECT_THAT(listing, HasSubstr(other.ftpDir.toStdString()));
    EXPECT_THAT(listing, Not(HasSubstr(account.ftpDir.toStdString())));

    std::string stolen;
    // Any failure code will do; the empty buffer shows that no byte came through.
    EXPECT_NE(otherFtp.download("../" + account.ftpUser.toStdString() + "/" + folder + "private.txt", stolen), CURLE_OK);
    EXPECT_EQ(stolen, "");
}

} // namespace
} // namespace vl::test
