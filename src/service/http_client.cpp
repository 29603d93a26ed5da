#include "http_client.h"

#include "curl_post.h"

namespace vl {

HttpClient::HttpClient(QString name) : m_name(std::move(name)) {}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::post(const QString& url, const QByteArray& body)
{
    return run(url, body, false);
}

HttpResult HttpClient::get(const QString& url)
{
    return run(url, {}, true);
}

HttpResult HttpClient::run(const QString& url, const QByteArray& body, bool get)
{
    bool idle = false;
    if (!m_busy.compare_exchange_strong(idle, true)) {
        HttpResult busy;
        busy.errorText = QStringLiteral("HTTP component ") + m_name + QStringLiteral(" is busy");
        return busy;
    }
    struct BusyUntilReturn {
        std::atomic_bool& busy;
        ~BusyUntilReturn() { busy.store(false); }
    } busyUntilReturn{m_busy};

    m_abort.store(false);
    curl::FormPost post;
    post.url = url.toUtf8();
    post.body = body;
    post.userAgent = "Mozilla/3.0 (compatible)";
    post.accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    post.http10 = true;
    post.get = get;
    post.noCacheHeaders = true;
    post.transferEnded = [this] { m_busy.store(false); };
    return curl::postForm(post, m_abort);
}

} // namespace vl
