#pragma once

#include "http_result.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace vl::curl {

// A cookie store shared by the posts of one client. Each post gets its own easy handle; the share
// handle is what carries cookies from one post to the next. Posts may overlap (a second post can
// start from the event loop of the first), so libcurl's share locks are real mutexes.
class CookieShare {
public:
    CookieShare();
    ~CookieShare();
    CookieShare(const CookieShare&) = delete;
    CookieShare& operator=(const CookieShare&) = delete;

    void* handle() const { return m_share; }

private:
    static void lock(void* share, int data, int access, void* self);
    static void unlock(void* share, int data, void* self);

    void* m_share = nullptr;
    std::array<std::mutex, 8> m_locks;  // one per libcurl lock-data kind
};

// Far above any reply of the service (the longest are catalogue lists), so that a misbehaving
// server cannot make the program hold gigabytes.
inline constexpr qint64 kMaxReplyBytes = qint64(64) * 1024 * 1024;

// What differs between the two clients; everything else about a form post is the same.
struct FormPost {
    QByteArray url;
    QByteArray body;
    QByteArray userAgent;
    QByteArray accept;
    bool http10 = false;
    bool get = false;                  // a plain GET: no body, no form content type
    bool noCacheHeaders = false;       // "Pragma: no-cache" and "Cache-Control: no-cache"
    int readTimeoutMs = 0;             // fails with "Read timed out." after so long without a byte; 0 = never
    qint64 maxReplyBytes = kMaxReplyBytes;  // a longer reply fails the post
    CookieShare* cookies = nullptr;    // null = no cookies at all
    // Called on the worker as soon as the transfer has ended, before the caller's event loop returns:
    // a caller waiting inside that loop for the client to turn idle must not wait for its own return.
    std::function<void()> transferEnded;
};

// Posts `post.body` as application/x-www-form-urlencoded (or, with `get`, fetches the URL). The
// transfer runs through blocking_call, so the calling thread keeps processing events; setting `abort`
// ends it. A transport error gives its libcurl text with status 0; an HTTP status above 399 other
// than 401 and 407 gives the reason phrase as error text. A post's redirections are followed only
// within the URL's own scheme, host and port, whatever their code (307 and 308 repeat the post, the
// others continue with a GET); one elsewhere fails the post with the redirection's status, so neither
// the body goes to another server nor does another server's reply count as the post's. A plain GET
// may follow a redirection to another web server.
HttpResult postForm(const FormPost& post, const std::atomic_bool& abort);

} // namespace vl::curl
