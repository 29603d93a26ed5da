#pragma once

#include <QString>

#include <curl/curl.h>

#include <string>

namespace vl::test {

// A few blocking FTP requests on libcurl over one easy handle, for checking the FTP space.
class FtpRequest {
public:
    FtpRequest(const QString& address, const QString& user, const QString& password);
    ~FtpRequest();
    FtpRequest(const FtpRequest&) = delete;
    FtpRequest& operator=(const FtpRequest&) = delete;

    CURLcode upload(const std::string& path, const std::string& data);
    // A file's bytes, or a folder's names (path ending with "/").
    CURLcode download(const std::string& path, std::string& received);

private:
    static size_t collect(char* data, size_t size, size_t count, void* target);
    static size_t supply(char* buffer, size_t size, size_t count, void* self);

    CURL* m_curl;
    std::string m_base;
    std::string m_received;
    std::string m_sending;
    size_t m_sent = 0;
};

} // namespace vl::test
