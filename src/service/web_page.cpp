/*
 * Fetches a page by GET through the same curl routine that sends forms.
 */
#include "web_page.h"

#include "curl_post.h"

#include <atomic>

namespace vl {

HttpResult GetWebPage(const QString& url, int readTimeoutMs)
{
    curl::FormPost request;
    request.url = url.toUtf8();
    request.get = true;
    request.userAgent = "Mozilla/3.0 (compatible)";
    request.accept = "text/html, */*";
    request.readTimeoutMs = readTimeoutMs;
    // Nothing sets this flag, so the caller cannot cancel the request.
    const std::atomic_bool neverAborted{false};
    return curl::postForm(request, neverAborted);
}

} // namespace vl
