/*
 * Turns "name=value" lines into a form body and posts it with cookies that last as long as the
 * client.
 */
#include "form_client.h"

#include "curl_post.h"
#include "form_body.h"

namespace vl {

FormClient::FormClient() : m_cookies(std::make_unique<curl::CookieShare>()) {}

FormClient::~FormClient() = default;

QByteArray FormClient::encodeLines(const QStringList& lines)
{
    QByteArray body;
    for (const QString& line : lines) {
        // Only the first "=" separates, so "a=b=c" becomes "a=b%3Dc&".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            body += line.toUtf8();  // no value part: nothing to encode
        } else {
            body += line.left(equals + 1).toUtf8();
            body += encodeFormValue(line.mid(equals + 1));
        }
        body += '&';
    }
    return body;
}

HttpResult FormClient::postLines(const QString& url, const QStringList& lines)
{
    // Clears an earlier abort, which would otherwise end this post too.
    m_abort.store(false);
    curl::FormPost post;
    post.url = url.toUtf8();
    post.body = encodeLines(lines);
    post.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    post.accept = "text/html, */*";
    post.readTimeoutMs = m_readTimeoutMs;
    // A borrowed pointer: the client keeps ownership and must outlive the post.
    post.cookies = m_cookies.get();
    return curl::postForm(post, m_abort);
}

} // namespace vl
