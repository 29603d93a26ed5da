#include "service_test_base.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <curl/curl.h>
#include <gmock/gmock.h>

namespace vl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A few blocking FTP requests on libcurl, one easy handle each.
class FtpRequest {
public:
    FtpRequest(const QString& address, const QString& user, const QString& password) : m_curl(curl_easy_init())
    {
        m_base = "ftp://" + address.toStdString() + "/";
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpRequest::collect);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_received);
    }
    ~FtpRequest() { curl_easy_cleanup(m_curl); }
    FtpRequest(const FtpRequest&) = delete;
    FtpRequest& operator=(const FtpRequest&) = delete;

    CURLcode upload(const std::string& path, const std::string& data)
    {
        m_sending = data;
        m_sent = 0;
        curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + path).c_str());
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &FtpRequest::supply);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
        const CURLcode rc = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
        return rc;
    }

    // A file's bytes, or a folder's names (path ending with "/").
    CURLcode download(const std::string& path, std::string& received)
    {
        m_received.clear();
        curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + path).c_str());
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, path.empty() || path.back() == '/' ? 1L : 0L);
        const CURLcode rc = curl_easy_perform(m_curl);
        received = m_received;
        return rc;
    }

private:
    static size_t collect(char* data, size_t size, size_t count, void* target)
    {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
    }

    static size_t supply(char* buffer, size_t size, size_t count, void* self)
    {
        auto* request = static_cast<FtpRequest*>(self);
        const size_t n = std::min(size * count, request->m_sending.size() - request->m_sent);
        std::memcpy(buffer, request->m_sending.data() + request->m_sent, n);
        request->m_sent += n;
        return n;
    }

    CURL* m_curl;
    std::string m_base;
    std::string m_received;
    std::string m_sending;
    size_t m_sent = 0;
};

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
    FtpRequest harbor{service.ftpAddress(), spec.ftpUser, spec.ftpPassword};
    const std::string folder = spec.ftpDir.toStdString() + "/";
};

TEST_F(FtpSpaceTest, StoresFilesInTheAccountsOwnFolderAndReturnsThemIntact)
{
    const std::string data = everyByteValue();
    ASSERT_EQ(harbor.upload(folder + "Smith_John/photo.bin", data), CURLE_OK);

    QFile stored(service.ftpRoot(spec.ftpUser) + spec.ftpDir + QStringLiteral("/Smith_John/photo.bin"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << stored.fileName().toStdString();
    EXPECT_TRUE(stored.readAll().toStdString() == data) << "the stored file differs from the upload";

    std::string received;
    ASSERT_EQ(harbor.download(folder + "Smith_John/photo.bin", received), CURLE_OK);
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data) << "the download differs from the upload";
}

TEST_F(FtpSpaceTest, RefusesAWrongPassword)
{
    FtpRequest intruder(service.ftpAddress(), spec.ftpUser, QStringLiteral("not-the-password"));
    std::string received;
    EXPECT_EQ(intruder.download(folder, received), CURLE_LOGIN_DENIED);
}

TEST_F(FtpSpaceTest, AnAccountCannotReachAnotherAccountsFiles)
{
    ASSERT_EQ(harbor.upload(folder + "private.txt", "harbor only"), CURLE_OK);
    const RefAccountSpec other = sampleAccount(QStringLiteral("other"));
    service.addAccount(other);  // while the FTP server runs
    FtpRequest otherFtp(service.ftpAddress(), other.ftpUser, other.ftpPassword);

    std::string listing;
    ASSERT_EQ(otherFtp.download("", listing), CURLE_OK);
    EXPECT_THAT(listing, HasSubstr(other.ftpDir.toStdString()));
    EXPECT_THAT(listing, Not(HasSubstr(spec.ftpDir.toStdString())));

    std::string stolen;
    EXPECT_NE(otherFtp.download("../" + spec.ftpUser.toStdString() + "/" + folder + "private.txt", stolen), CURLE_OK);
    EXPECT_EQ(stolen, "");
}

} // namespace
} // namespace vl::test
