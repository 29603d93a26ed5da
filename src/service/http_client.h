#pragma once

#include "http_channel.h"

namespace vl {

// The main HTTP client in this process, on libcurl: HTTP/1.0 posts of a form body. Sends exactly
// these headers: User-Agent "Mozilla/3.0 (compatible)", Accept "image/gif, image/x-xbitmap,
// image/jpeg, image/pjpeg, */*", Pragma and Cache-Control "no-cache", Content-Type
// "application/x-www-form-urlencoded"; follows HTTP(S) redirections, a body only within the
// address it was posted to; no time-out of its own.
class HttpClient final : public HttpChannel {
public:
    explicit HttpClient(QString name = QStringLiteral("HttpCli1"));

    // What send() does, for a program that carries another's requests (the agent's transfer helper).
    static HttpResult sendNow(const HttpRequest& request, const std::atomic_bool& abort,
                              const std::function<void()>& transferEnded = {});

protected:
    HttpResult send(const HttpRequest& request, const std::atomic_bool& abort,
                    const std::function<void()>& transferEnded) override;
};

} // namespace vl
