#pragma once

#include "http_result.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace vl {

namespace curl {
class CookieShare;
}

// The second HTTP client, used only by the light login check. Its form post takes lines
// "name=value", encodes each value (A-Z, a-z, 0-9 unchanged, blank as "+", every other byte as
// "%XX" upper-case; the name part as it is), joins the lines with "&" with a trailing "&", and posts
// them as "application/x-www-form-urlencoded". Read time-out 40 s by default, cookies kept between
// requests, User-Agent "Mozilla/3.0 (compatible; Indy Library)", Accept "text/html, */*".
// The read time-out is a stall limit, counted from the start of the post and from every byte that
// moved since (so it also bounds a connection attempt that hangs); it is checked about once a second.
class FormClient {
public:
    FormClient();
    ~FormClient();
    FormClient(const FormClient&) = delete;
    FormClient& operator=(const FormClient&) = delete;

    void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }
    int readTimeoutMs() const { return m_readTimeoutMs; }

    HttpResult postLines(const QString& url, const QStringList& lines);
    // The body postLines sends for these lines.
    static QByteArray encodeLines(const QStringList& lines);

    void abort() { m_abort.store(true); }

private:
    int m_readTimeoutMs = 40000;
    std::atomic_bool m_abort{false};
    std::unique_ptr<curl::CookieShare> m_cookies;  // kept between posts, in memory only
};

} // namespace vl
