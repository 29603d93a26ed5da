#pragma once

#include "http_result.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace vl {

// One service request as it goes out: a form post of `body`, or a plain GET.
struct HttpRequest {
    QString url;
    QByteArray body;
    bool get = false;
};

// The main HTTP channel of the service requests, whatever carries them: HttpClient (libcurl in this
// process) or the agent's transfer helper process. Used synchronously (the caller's thread keeps
// processing events while the request runs, see blocking_call).
// One request at a time: a second request while one runs fails with "HTTP component <name> is busy".
// The channel turns idle as soon as the transfer has ended, so a caller waiting for it inside the
// running request's event loop is not left waiting forever.
class HttpChannel {
public:
    explicit HttpChannel(QString name);
    virtual ~HttpChannel();
    HttpChannel(const HttpChannel&) = delete;
    HttpChannel& operator=(const HttpChannel&) = delete;

    HttpResult post(const QString& url, const QByteArray& body);
    // A plain GET with the same headers (no form content type), busy rule and abort.
    HttpResult get(const QString& url);

    bool busy() const { return m_busy.load(); }
    // Aborts the running request (for example when the program is being closed).
    void abort() { m_abort.store(true); }
    const QString& name() const { return m_name; }

protected:
    // Carries one request to its end. `abort` turning true ends it early; `transferEnded` is to be
    // called as soon as the transfer has ended, before the caller's event loop returns.
    virtual HttpResult send(const HttpRequest& request, const std::atomic_bool& abort,
                            const std::function<void()>& transferEnded) = 0;

private:
    HttpResult run(const HttpRequest& request);

    QString m_name;
    std::atomic_bool m_busy{false};
    std::atomic_bool m_abort{false};
};

} // namespace vl
