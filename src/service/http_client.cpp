/*
 * Translates a channel request into a curl::FormPost with this client's fixed headers and runs it.
 */
#include "http_client.h"

#include "curl_post.h"

namespace vl {

HttpClient::HttpClient(QString name) : HttpChannel(std::move(name)) {}

HttpResult HttpClient::send(const HttpRequest& request, const std::atomic_bool& abort,
                            const std::function<void()>& transferEnded)
{
    // Needs no member state, which is why the static function can do the whole job.
    return sendNow(request, abort, transferEnded);
}

HttpResult HttpClient::sendNow(const HttpRequest& request, const std::atomic_bool& abort,
                               const std::function<void()>& transferEnded)
{
    // cookies and readTimeoutMs keep their defaults, null and 0, so nothing carries over between
    // requests and a stalled transfer ends only through abort or a transport error.
    curl::FormPost post;
    post.url = request.url.toUtf8();
    post.body = request.body;
    post.userAgent = "Mozilla/3.0 (compatible)";
    post.accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    post.http10 = true;
    post.get = request.get;
    post.noCacheHeaders = true;
    post.transferEnded = transferEnded;
    return curl::postForm(post, abort);
}

} // namespace vl
