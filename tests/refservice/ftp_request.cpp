/*
 * Runs blocking FTP uploads and downloads through one libcurl handle kept for the object's
 * lifetime. The constructor sets what all transfers share, and each request sets the options that
 * differ. Data passes through two static callbacks that work on member buffers, so one object
 * serves one request at a time.
 */
#include "ftp_request.h"

#include <algorithm>
#include <cstring>

namespace vl::test {

FtpRequest::FtpRequest(const QString& address, const QString& user, const QString& password)
    : m_curl(curl_easy_init())
{
    m_base = "ftp://" + address.toStdString() + "/";
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpRequest::collect);
    // libcurl keeps this address, so the object must stay in place. It copies the strings set
    // above, so those temporaries may go.
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_received);
}

FtpRequest::~FtpRequest()
{
    curl_easy_cleanup(m_curl);
}

CURLcode FtpRequest::upload(const std::string& path, const std::string& data)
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
    // The handle keeps its options, so without this the next download would run as an upload.
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    return rc;
}

CURLcode FtpRequest::download(const std::string& path, std::string& received)
{
    // collect appends, so bytes of an earlier transfer would otherwise lead the result.
    m_received.clear();
    curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + path).c_str());
    curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, path.empty() || path.back() == '/' ? 1L : 0L);
    const CURLcode rc = curl_easy_perform(m_curl);
    received = m_received;
    return rc;
}

size_t FtpRequest::collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    // Returning any other count makes libcurl abort the transfer with a write error.
    return size * count;
}

size_t FtpRequest::supply(char* buffer, size_t size, size_t count, void* self)
{
    auto* request = static_cast<FtpRequest*>(self);
    // With 10 bytes to send and room for 4, the calls return 4, 4, 2 and then 0, which tells
    // libcurl the data has ended.
    const size_t n = std::min(size * count, request->m_sending.size() - request->m_sent);
    std::memcpy(buffer, request->m_sending.data() + request->m_sent, n);
    request->m_sent += n;
    return n;
}

} // namespace vl::test
