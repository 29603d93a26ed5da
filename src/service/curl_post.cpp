#include "curl_post.h"

#include "platform/blocking_call.h"
#include "platform/curl_init.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace vl::curl {

namespace {

using Clock = std::chrono::steady_clock;

// Redirections followed within one origin before the post counts as failed.
constexpr int kMaxRedirections = 10;

// Everything one transfer writes to, owned by the calling thread and filled by the worker.
struct Transfer {
    QByteArray body;
    int statusCode = 0;
    QString reasonPhrase;
    const std::atomic_bool* abort = nullptr;
    qint64 maxBodyBytes = 0;
    bool bodyTooLarge = false;
    // Set when the program closes or quits during the post (blocking_call's abort).
    std::atomic_bool cancelled{false};

    // Read time-out: the time since a byte last moved either way.
    std::chrono::milliseconds readTimeout{0};
    Clock::time_point lastActivity = Clock::now();
    curl_off_t bytesMoved = 0;
    bool timedOut = false;
};

size_t onBody(char* data, size_t size, size_t count, void* userdata)
{
    auto* transfer = static_cast<Transfer*>(userdata);
    const auto length = static_cast<qsizetype>(size * count);
    if (transfer->body.size() + length > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    transfer->body.append(data, length);
    return size * count;
}

// Status lines arrive once per response (redirections, interim 1xx replies); the last one is the
// answer. Form: "HTTP/x.y" SP code [SP reason] CRLF.
size_t onHeader(char* data, size_t size, size_t count, void* userdata)
{
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        auto* transfer = static_cast<Transfer*>(userdata);
        const QList<QByteArray> parts = line.split(' ');
        transfer->statusCode = parts.size() > 1 ? parts[1].toInt() : 0;
        const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
        transfer->reasonPhrase = reasonAt < 0 ? QString() : QString::fromUtf8(line.mid(reasonAt + 1));
    }
    return length;
}

// libcurl calls this at least once a second while a transfer waits, which is the resolution of the
// read time-out. (Its own stall rule, LOW_SPEED_TIME, averages over several seconds and so fires
// seconds late after the request went out.)
int onProgress(void* userdata, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(userdata);
    if (transfer->abort->load() || transfer->cancelled) return 1;
    const auto now = Clock::now();
    if (downloaded + uploaded != transfer->bytesMoved) {
        transfer->bytesMoved = downloaded + uploaded;
        transfer->lastActivity = now;
    } else if (transfer->readTimeout.count() > 0 && now - transfer->lastActivity >= transfer->readTimeout) {
        transfer->timedOut = true;
        return 1;
    }
    return 0;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::unique_ptr<curl_slist, ListDeleter> requestHeaders(const FormPost& post)
{
    QList<QByteArray> lines{"Accept: " + post.accept};
    if (post.noCacheHeaders) lines << "Pragma: no-cache" << "Cache-Control: no-cache";
    if (!post.get) lines << "Content-Type: application/x-www-form-urlencoded";
    lines << "Expect:";  // no "100-continue" round trip, whatever the body size
    curl_slist* list = nullptr;
    for (const QByteArray& line : lines) list = curl_slist_append(list, line.constData());
    return std::unique_ptr<curl_slist, ListDeleter>(list);
}

// Runs one easy handle to its end on `multi`. The wait between rounds is short and an abort wakes
// it, so a cancelled post ends within moments whatever the peer does.
CURLcode performOn(CURLM* multi, CURL* easy, const Transfer& transfer)
{
    constexpr int kWaitMs = 100;
    curl_multi_add_handle(multi, easy);
    CURLcode rc = CURLE_OK;
    int running = 1;
    for (;;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
            break;
        }
        if (transfer.cancelled || transfer.abort->load()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kWaitMs, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    return rc;
}

bool isFailureStatus(int status)
{
    return status > 399 && status != 401 && status != 407;
}

// Scheme, host and port, with the scheme's default port filled in.
QString originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
           + QString::number(url.port(defaultPort));
}

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

} // namespace

CookieShare::CookieShare()
{
    static_assert(CURL_LOCK_DATA_LAST <= 8, "one mutex per lock-data kind");
    initCurlOnce();
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CookieShare::lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    m_share = share;
}

CookieShare::~CookieShare()
{
    curl_share_cleanup(static_cast<CURLSH*>(m_share));
}

void CookieShare::lock(void*, int data, int, void* self)
{
    static_cast<CookieShare*>(self)->m_locks.at(static_cast<size_t>(data)).lock();
}

void CookieShare::unlock(void*, int data, void* self)
{
    static_cast<CookieShare*>(self)->m_locks.at(static_cast<size_t>(data)).unlock();
}

HttpResult postForm(const FormPost& post, const std::atomic_bool& abort)
{
    initCurlOnce();
    Transfer transfer;
    transfer.abort = &abort;
    transfer.maxBodyBytes = post.maxReplyBytes;
    transfer.readTimeout = std::chrono::milliseconds(post.readTimeoutMs);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURLcode rc = CURLE_OK;
    // The transfer runs on a multi handle so that an abort can wake its wait at once.
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) {
        HttpResult failed;
        failed.errorText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return failed;
    }

    // Where a refused redirection pointed (its origin only: the rest may carry anything).
    QString refusedOrigin;
    bool tooManyRedirections = false;

    blocking_call(
        [&] {
            struct EndNotice {
                const std::function<void()>& notify;
                ~EndNotice()
                {
                    if (notify) notify();
                }
            } endNotice{post.transferEnded};
            std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
            if (!easy) {
                rc = CURLE_FAILED_INIT;
                return;
            }
            const auto headers = requestHeaders(post);
            CURL* h = easy.get();
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(h, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
            curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                             post.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
            curl_easy_setopt(h, CURLOPT_USERAGENT, post.userAgent.constData());
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
            // Redirections are followed below, one at a time, so that a body never leaves the origin it
            // was posted to; none leads anywhere but to a web server.
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(post.maxReplyBytes));
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
            curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
            curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
            curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
            curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
            if (post.cookies) {
                curl_easy_setopt(h, CURLOPT_SHARE, static_cast<CURLSH*>(post.cookies->handle()));
                curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // switches the cookie engine on, reads no file
            }

            const QString origin = originOf(QUrl(QString::fromUtf8(post.url)));
            QByteArray url = post.url;
            bool asPost = !post.get;
            for (int redirections = 0;; ++redirections) {
                transfer.body.clear();
                curl_easy_setopt(h, CURLOPT_URL, url.constData());
                if (asPost) {
                    curl_easy_setopt(h, CURLOPT_POST, 1L);
                    curl_easy_setopt(h, CURLOPT_POSTFIELDS, post.body.constData());
                    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post.body.size()));
                } else {
                    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
                }
                rc = performOn(multi.get(), h, transfer);
                char* location = nullptr;
                if (rc != CURLE_OK || curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
                    return;
                const QByteArray next(location);
                // A post's reply comes from the server it was posted to: a login or an order does not
                // "succeed" on whatever server a redirection names, even when it goes on as a GET.
                if (!post.get && originOf(QUrl(QString::fromUtf8(next))) != origin) {
                    refusedOrigin = originOf(QUrl(QString::fromUtf8(next)));
                    return;
                }
                // 307 and 308 repeat the post; the others continue with a GET, as browsers do.
                if (transfer.statusCode != 307 && transfer.statusCode != 308) asPost = false;
                if (redirections == kMaxRedirections) {
                    tooManyRedirections = true;
                    return;
                }
                url = next;
            }
        },
        [&] {
            transfer.cancelled = true;
            curl_multi_wakeup(multi.get());
        });

    HttpResult result;
    if (rc != CURLE_OK) {
        result.aborted = transfer.cancelled || abort.load();
        if (transfer.timedOut)
            result.errorText = QStringLiteral("Read timed out.");
        else if (result.aborted)
            result.errorText = QStringLiteral("The request was aborted.");
        else if (transfer.bodyTooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            result.errorText = QStringLiteral("The reply is larger than %1 MB").arg(megabytes(post.maxReplyBytes));
        else
            result.errorText = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        return result;
    }
    result.statusCode = transfer.statusCode;
    result.reasonPhrase = transfer.reasonPhrase;
    if (!refusedOrigin.isEmpty() || tooManyRedirections) {
        result.errorText = tooManyRedirections
                               ? QStringLiteral("More than %1 redirections").arg(kMaxRedirections)
                               : QStringLiteral("Redirection to %1 refused: the request stays with %2")
                                     .arg(refusedOrigin, originOf(QUrl(QString::fromUtf8(post.url))));
        return result;
    }
    result.body = std::move(transfer.body);
    result.ok = !isFailureStatus(result.statusCode);
    if (!result.ok) result.errorText = result.reasonPhrase;
    return result;
}

} // namespace vl::curl
