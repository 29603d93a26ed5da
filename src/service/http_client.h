#pragma once

#include "http_result.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace vl {

// The main HTTP client of the service requests: HTTP/1.0 posts of a form body, used synchronously
// (the caller's thread keeps processing events while the request runs, see blocking_call). Sends
// exactly these headers: User-Agent "Mozilla/3.0 (compatible)", Accept "image/gif, image/x-xbitmap,
// image/jpeg, image/pjpeg, */*", Pragma and Cache-Control "no-cache", Content-Type
// "application/x-www-form-urlencoded"; follows HTTP(S) redirections, a body only within the
// address it was posted to; no time-out of its own.
// One request at a time: a second request while one runs fails with
// "HTTP component <name> is busy". The client turns idle as soon as the transfer has ended, so a
// caller waiting for it inside the running request's event loop is not left waiting forever.
class HttpClient {
public:
    explicit HttpClient(QString name = QStringLiteral("HttpCli1"));
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResult post(const QString& url, const QByteArray& body);
    // A plain GET with the same headers (no form content type), busy rule and abort.
    HttpResult get(const QString& url);

    bool busy() const { return m_busy.load(); }
    // Aborts the running request (for example when the program is being closed).
    void abort() { m_abort.store(true); }
    const QString& name() const { return m_name; }

private:
    HttpResult run(const QString& url, const QByteArray& body, bool get);

    QString m_name;
    std::atomic_bool m_busy{false};
    std::atomic_bool m_abort{false};
};

} // namespace vl
