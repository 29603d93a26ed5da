#include "ftp_client.h"

#include "ftp_address.h"
#include "platform/blocking_call.h"
#include "platform/curl_init.h"

#include <QByteArrayList>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace vl {

namespace {

constexpr long kBufferBytes = 256 * 1024;
constexpr long kIdleConnectionAgeSeconds = 24 * 3600;  // an idle session must not be silently replaced
constexpr int kLoopPollMs = 100;
constexpr int kLivenessPollMs = 50;
// No file system keeps a longer name; a longer "name" is not a listing.
constexpr qsizetype kMaxListedNameBytes = 4096;

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openLocal(const QString& path, const char* mode)
{
    return FilePtr(std::fopen(QFile::encodeName(path).constData(), mode));
}

// A host name, an IPv4 or a bracketed IPv6 address, with an optional port: nothing that could make
// the URL point at another path, user or server.
bool isPlainHost(const QString& host)
{
    if (host.isEmpty()) return false;
    for (const QChar c : host) {
        const bool allowed = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char(':') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('_');
        if (!allowed) return false;
    }
    return true;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool isReplyLine(const QByteArray& line)
{
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))
        && std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
}

} // namespace

// One multi handle holds the connection cache (one connection), one easy handle runs the requests.
class FtpClient::Curl {
public:
    Curl()
    {
        initCurlOnce();
        multi = curl_multi_init();
        easy = curl_easy_init();
        // A fresh login replaces the cached session instead of keeping both.
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 1L);
    }
    ~Curl()
    {
        // Closing the cache sends QUIT on a connection that is still open.
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
    Curl(const Curl&) = delete;
    Curl& operator=(const Curl&) = delete;

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_socket_t lastSocket = CURL_SOCKET_BAD;
};

// Where a download goes, and how many more bytes it may take (-1: no bound).
struct DownloadSink {
    std::FILE* file = nullptr;
    qint64 room = -1;
    bool overran = false;
};

struct NameListing {
    QByteArray text;
    int maxNames = 0;
    qsizetype maxBytes = kMaxListingBytes;
    int lines = 0;
    qsizetype lineLength = 0;
    bool overLimit = false;
};

struct FtpClient::Request {
    QByteArray url;
    bool noBody = false;
    bool freshConnect = false;
    bool listOnly = false;
    bool closeAfter = false;
    QByteArrayList quote;
    QByteArrayList postQuote;  // sent on the control connection after the transfer
    bool setsTypeBinary = false;  // TYPE I, or a transfer (libcurl sends TYPE I before each if needed)
    std::FILE* upload = nullptr;
    qint64 uploadSize = -1;
    DownloadSink* download = nullptr;
    NameListing* listing = nullptr;  // collects the data of a listing
    qint64 resumeFrom = 0;
    bool askModified = false;  // MDTM along with SIZE
    bool boundsItself = false;  // the download's size is checked here, not by libcurl's own SIZE

    // Results.
    CURLcode rc = CURLE_OK;
    long replyCode = 0;
    curl_off_t contentLength = -1;
    curl_off_t modified = -1;
    QByteArrayList replies;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool abortedHere = false;
    bool timedOut = false;
    bool newConnection = false;  // libcurl had to open a connection for this request

    // Kept alive for libcurl while the request runs.
    QByteArray user;
    QByteArray password;
    QByteArray account;
    curl_slist* quoteList = nullptr;
    curl_slist* postQuoteList = nullptr;

    // Touched by the worker thread's callbacks.
    FtpClient* client = nullptr;
    std::atomic<qint64> lastActivityMs{0};
    qint64 lastTransferred = -1;
};

namespace {

size_t discardData(char*, size_t size, size_t count, void*) { return size * count; }

// What fits into the announced size is written; data beyond it stops the transfer (a write error).
size_t writeToFile(char* data, size_t size, size_t count, void* sink)
{
    auto* s = static_cast<DownloadSink*>(sink);
    size_t length = size * count;
    if (s->room >= 0 && qint64(length) > s->room) {
        s->overran = true;
        length = size_t(s->room);
    }
    const size_t written = std::fwrite(data, 1, length, s->file);
    if (s->room >= 0) s->room -= qint64(written);
    return s->overran ? 0 : written;
}

// Takes a listing in up to its limits; beyond them libcurl is told to stop (a write error).
size_t appendToListing(char* data, size_t size, size_t count, void* listing)
{
    auto* l = static_cast<NameListing*>(listing);
    const auto length = static_cast<qsizetype>(size * count);
    for (qsizetype i = 0; i < length; ++i) {
        if (data[i] == '\n') {
            ++l->lines;
            l->lineLength = 0;
        } else if (++l->lineLength > kMaxListedNameBytes) {
            l->overLimit = true;
        }
    }
    // A last name without its line break counts too.
    if (l->lines + (l->lineLength > 0 ? 1 : 0) > l->maxNames) l->overLimit = true;
    if (l->text.size() + length > l->maxBytes) l->overLimit = true;
    if (l->overLimit) return 0;
    l->text.append(data, length);
    return size * count;
}

size_t readFromFile(char* data, size_t size, size_t count, void* file)
{
    const size_t got = std::fread(data, size, count, static_cast<std::FILE*>(file));
    if (got == 0 && std::ferror(static_cast<std::FILE*>(file))) return CURL_READFUNC_ABORT;
    return got;
}

size_t collectReply(char* data, size_t size, size_t count, void* request)
{
    QByteArray line(data, static_cast<qsizetype>(size * count));
    line = line.trimmed();
    // libcurl also passes pseudo-headers ("Content-Length: ...") here; keep the server's replies only.
    if (isReplyLine(line)) static_cast<QByteArrayList*>(request)->append(line);
    return size * count;
}

} // namespace

FtpClient::FtpClient() : m_curl(std::make_unique<Curl>()) {}

FtpClient::~FtpClient() = default;

bool FtpClient::ready() const { return m_curl->easy && m_curl->multi; }

void FtpClient::setEndpoint(const FtpEndpoint& endpoint) { m_endpoint = endpoint; }

QString FtpClient::urlFor(const QString& remoteDir, const QString& remoteName) const
{
    // "%2F" makes the path absolute; each folder level and the name are percent-encoded.
    QString url = QStringLiteral("ftp://") + urlAuthority(ftpHostPort(m_endpoint.host)) + QStringLiteral("/%2F");
    const QStringList parts = remoteDir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) url += QString::fromLatin1(QUrl::toPercentEncoding(part)) + QLatin1Char('/');
    if (parts.isEmpty()) url += QLatin1Char('/');
    if (!remoteName.isEmpty()) url += QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
    return url;
}

void FtpClient::configure(Request& request)
{
    CURL* easy = m_curl->easy;
    curl_easy_reset(easy);  // keeps the cached connection
    request.client = this;
    request.user = m_endpoint.user.toUtf8();
    request.password = m_endpoint.password.toUtf8();
    request.account = m_endpoint.account.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.constData());
    if (!request.account.isEmpty()) curl_easy_setopt(easy, CURLOPT_FTP_ACCOUNT, request.account.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, kIdleConnectionAgeSeconds);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferBytes);
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kBufferBytes);
    // Both also bound how long closing an old connection may wait for its QUIT reply.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_stepTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(m_stepTimeoutSeconds));
    // EPSV must be off from the first request: it only takes effect on a fresh connection.
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
    if (m_passive) {
        curl_easy_setopt(easy, CURLOPT_FTPPORT, nullptr);
    } else {
        curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(easy, CURLOPT_FTP_USE_EPRT, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, collectReply);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request.replies);
    if (request.download) {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.download);
    } else if (request.listing) {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendToListing);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.listing);
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardData);
    }
    if (request.upload) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, readFromFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, request.upload);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.uploadSize));
    }
    if (request.resumeFrom > 0) curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(request.resumeFrom));
    if (request.noBody) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (request.askModified) curl_easy_setopt(easy, CURLOPT_FILETIME, 1L);
    // libcurl would otherwise send SIZE again before RETR and quietly drop whatever comes past it.
    if (request.boundsItself) curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (request.freshConnect) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    if (request.listOnly) curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
    if (request.closeAfter) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    for (const QByteArray& command : request.quote) request.quoteList = curl_slist_append(request.quoteList, command.constData());
    if (request.quoteList) curl_easy_setopt(easy, CURLOPT_QUOTE, request.quoteList);
    for (const QByteArray& command : request.postQuote)
        request.postQuoteList = curl_slist_append(request.postQuoteList, command.constData());
    if (request.postQuoteList) curl_easy_setopt(easy, CURLOPT_POSTQUOTE, request.postQuoteList);

    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &request);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION,
        +[](void* p, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) -> int {
            auto* r = static_cast<Request*>(p);
            return r->client->noteTransferred(*r, static_cast<qint64>(dlnow + ulnow)) ? 0 : 1;
        });
}

// Runs on the worker thread: false makes libcurl abort the transfer.
bool FtpClient::noteTransferred(Request& request, qint64 transferred)
{
    if (m_aborted) return false;
    if (transferred == request.lastTransferred) return true;
    request.lastTransferred = transferred;
    request.lastActivityMs = steadyMs();
    m_progressCount = request.resumeFrom + transferred;
    // One queued delivery at a time: the UI thread always reads the latest count.
    if (m_onProgress && !m_progressPosted.exchange(true)) {
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            m_progressContext.get(), [this, generation] { deliverProgress(generation); }, Qt::QueuedConnection);
    }
    return true;
}

void FtpClient::drive(Request& request)
{
    CURL* easy = m_curl->easy;
    CURLM* multi = m_curl->multi;
    const qint64 stepTimeoutMs = qint64(m_stepTimeoutSeconds) * 1000;
    request.lastActivityMs = steadyMs();
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (true) {
        curl_multi_perform(multi, &running);
        if (running == 0) break;
        if (m_aborted) {
            request.abortedHere = true;
            break;
        }
        // The step timeout counts from the start or the last transfer progress, whatever the phase.
        if (steadyMs() - request.lastActivityMs > stepTimeoutMs) {
            request.timedOut = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kLoopPollMs, nullptr);
    }
    if (request.abortedHere || request.timedOut) {
        request.rc = request.abortedHere ? CURLE_ABORTED_BY_CALLBACK : CURLE_OPERATION_TIMEDOUT;
    } else {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) request.rc = msg->data.result;
        }
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request.replyCode);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &request.contentLength);
    if (request.askModified) curl_easy_getinfo(easy, CURLINFO_FILETIME_T, &request.modified);
    long connects = 0;
    curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
    request.newConnection = connects > 0;
    curl_socket_t socket = CURL_SOCKET_BAD;
    // Asked before the handle leaves the multi: the answer says whether the connection went back to
    // the cache. Removing an unfinished transfer closes its connection at once.
    if (!request.abortedHere && !request.timedOut) curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket);
    m_curl->lastSocket = socket;
    curl_multi_remove_handle(multi, easy);
}

bool FtpClient::perform(Request& request)
{
    if (!ready()) {
        m_lastError = QStringLiteral("The FTP library is not available");
        return false;
    }
    if (!isPlainHost(m_endpoint.host)) {
        m_lastError = QStringLiteral("Invalid host name \"%1\"").arg(m_endpoint.host);
        m_lastReplyCode = 0;
        return false;
    }
    configure(request);
    m_progressCount = request.resumeFrom;
    m_progressDelivered = request.resumeFrom;
    // Closing or quitting the program aborts the call like the Abort button does.
    blocking_call([&] { drive(request); }, [this] { abort(); });
    if (request.quoteList) curl_slist_free_all(request.quoteList);
    request.quoteList = nullptr;
    if (request.postQuoteList) curl_slist_free_all(request.postQuoteList);
    request.postQuoteList = nullptr;
    // Binary mode holds for the session until a new connection or a listing (sent in ASCII).
    if (request.newConnection || request.listOnly || m_curl->lastSocket == CURL_SOCKET_BAD) m_binarySession = false;
    if (request.rc == CURLE_OK && request.setsTypeBinary && m_curl->lastSocket != CURL_SOCKET_BAD) m_binarySession = true;

    ++m_generation;  // progress still queued from this call is stale now
    m_progressPosted = false;
    if (m_onProgress && m_progressCount != m_progressDelivered) {
        m_progressDelivered = m_progressCount;
        m_onProgress(m_progressDelivered);
    }

    m_lastReplyCode = static_cast<int>(request.replyCode);
    if (!request.replies.isEmpty()) m_lastReplyCode = request.replies.last().left(3).toInt();
    if (request.rc == CURLE_OK) {
        m_lastError.clear();
        return true;
    }
    if (request.abortedHere || (request.rc == CURLE_ABORTED_BY_CALLBACK && m_aborted))
        m_lastError = QStringLiteral("Operation aborted by the user");
    else if (request.timedOut)
        m_lastError = QStringLiteral("No progress within %1 seconds").arg(m_stepTimeoutSeconds);
    else if (request.errorBuffer[0] != '\0')
        m_lastError = QString::fromUtf8(request.errorBuffer).trimmed();
    else
        m_lastError = QString::fromUtf8(curl_easy_strerror(request.rc));
    return false;
}

QString FtpClient::sessionUrl() const
{
    // Without a folder of its own a request stays wherever the session is: no CWD is sent.
    if (m_currentDir.isNull()) return QStringLiteral("ftp://") + urlAuthority(ftpHostPort(m_endpoint.host)) + QLatin1Char('/');
    return urlFor(m_currentDir);
}

void FtpClient::deliverProgress(quint64 generation)
{
    m_progressPosted = false;
    if (generation != m_generation || !m_onProgress) return;
    const qint64 count = m_progressCount;
    if (count == m_progressDelivered) return;
    m_progressDelivered = count;
    m_onProgress(count);
}

bool FtpClient::connectAndLogin()
{
    Request request;
    m_currentDir = QString();
    request.url = sessionUrl().toUtf8();
    request.noBody = true;
    request.freshConnect = true;
    const bool ok = perform(request);
    return ok;
}

bool FtpClient::changeDir(const QString& remoteDir)
{
    Request request;
    request.url = urlFor(remoteDir).toUtf8();
    request.noBody = true;
    const bool ok = perform(request);
    if (ok) m_currentDir = remoteDir;
    return ok;
}

bool FtpClient::setTypeBinary()
{
    // Repeating TYPE I on a session already in binary mode would only cost a round trip per file of
    // a tree. A session that has dropped meanwhile shows up at the next transfer, under the same
    // retry decision.
    if (m_binarySession) return true;
    Request request;
    request.url = sessionUrl().toUtf8();
    request.noBody = true;
    request.quote << QByteArrayLiteral("TYPE I");
    request.setsTypeBinary = true;
    return perform(request);
}

bool FtpClient::makeDir(const QString& remoteDir)
{
    // The folder goes into a raw command: a line break would smuggle in another one.
    if (hasLineBreak(remoteDir)) {
        m_lastError = QStringLiteral("Invalid folder name");
        return false;
    }
    Request request;
    request.url = sessionUrl().toUtf8();
    request.noBody = true;
    // "*": a refused MKD must not drop the connection; its reply tells the outcome.
    request.quote << QByteArrayLiteral("*MKD ") + remoteDir.toUtf8();
    if (!perform(request)) return false;
    for (const QByteArray& reply : request.replies) {
        if (reply.startsWith("257")) return true;
    }
    m_lastError = request.replies.isEmpty() ? QStringLiteral("MKD failed") : QString::fromUtf8(request.replies.last());
    return false;
}

bool FtpClient::store(const QString& localPath, const QString& remoteDir, const QString& remoteName)
{
    // The name also goes into a raw SIZE command: a line break would smuggle in another one.
    if (hasLineBreak(remoteName)) {
        m_lastError = QStringLiteral("Invalid file name");
        return false;
    }
    FilePtr file = openLocal(localPath, "rb");
    if (!file) {
        m_lastError = QStringLiteral("Can not open local file");
        return false;
    }
    fseeko(file.get(), 0, SEEK_END);
    Request request;
    request.uploadSize = ftello(file.get());
    std::rewind(file.get());
    request.url = urlFor(remoteDir, remoteName).toUtf8();
    request.upload = file.get();
    request.setsTypeBinary = true;
    // A data connection cut after the client has handed over its last bytes still ends with the
    // server's "226": STOR has no length of its own. SIZE tells a truncated file apart. It rides on
    // the same request, right after the transfer ("*": a server without SIZE is taken at its word).
    request.postQuote << QByteArrayLiteral("*SIZE ") + remoteName.toUtf8();
    if (!perform(request)) return false;
    m_currentDir = remoteDir;
    return confirmStoredSize(request.replies, request.uploadSize, remoteName);
}

bool FtpClient::confirmStoredSize(const QByteArrayList& replies, qint64 expected, const QString& remoteName)
{
    for (qsizetype i = replies.size() - 1; i >= 0; --i) {
        if (!replies[i].startsWith("213 ")) continue;
        bool ok = false;
        const qint64 held = replies[i].mid(4).trimmed().toLongLong(&ok);
        if (!ok || held == expected) return true;
        m_lastError = QStringLiteral("The server holds %1 of %2 bytes of \"%3\"").arg(held).arg(expected).arg(remoteName);
        return false;
    }
    return true;  // no SIZE answer
}

bool FtpClient::retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                         qint64 expectedSize)
{
    return download(remoteDir, remoteName, localPath, false, expectedSize);
}

bool FtpClient::retrieveFromOffset(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                                   qint64 expectedSize)
{
    return download(remoteDir, remoteName, localPath, true, expectedSize);
}

bool FtpClient::download(const QString& remoteDir, const QString& remoteName, const QString& localPath, bool resume,
                         qint64 expectedSize)
{
    FilePtr file = openLocal(localPath, resume ? "ab" : "wb");
    if (!file) {
        m_lastError = resume ? QStringLiteral("Can not open local file") : QStringLiteral("Can not create local file");
        return false;
    }
    Request request;
    if (resume) {
        fseeko(file.get(), 0, SEEK_END);
        request.resumeFrom = ftello(file.get());
    }
    DownloadSink sink{file.get(), expectedSize >= 0 ? std::max<qint64>(expectedSize - request.resumeFrom, 0) : -1};
    request.url = urlFor(remoteDir, remoteName).toUtf8();
    request.download = &sink;
    // A resumed RETR needs libcurl's SIZE for its REST; there libcurl stops at that size itself.
    request.boundsItself = expectedSize >= 0 && request.resumeFrom == 0;
    request.setsTypeBinary = true;
    bool ok = perform(request);
    if (std::fflush(file.get()) != 0 && ok) {
        m_lastError = QStringLiteral("Can not write local file");
        return false;
    }
    // A server may announce one size and send another: neither more nor fewer bytes make the file.
    const qint64 held = ftello(file.get());
    if (sink.overran) {
        m_lastError = QStringLiteral("The server sent more than the %1 bytes it announced for \"%2\"").arg(expectedSize).arg(remoteName);
        ok = false;
    } else if (ok && expectedSize >= 0 && held != expectedSize) {
        m_lastError = QStringLiteral("The server sent %1 of the %2 bytes it announced for \"%3\"").arg(held).arg(expectedSize).arg(remoteName);
        ok = false;
    }
    if (ok) m_currentDir = remoteDir;
    return ok;
}

bool FtpClient::size(const QString& remoteDir, const QString& remoteName)
{
    Request request;
    request.url = urlFor(remoteDir, remoteName).toUtf8();
    request.noBody = true;
    request.askModified = true;
    m_sizeResult = -1;
    m_modifiedResult = -1;
    if (!perform(request)) return false;
    m_currentDir = remoteDir;
    bool answered = false;
    for (const QByteArray& reply : request.replies) answered = answered || reply.startsWith("213");
    if (!answered || request.contentLength < 0) {
        // libcurl takes a refused SIZE quietly; for us it is a failed call with the server's words.
        m_lastError = QStringLiteral("SIZE refused");
        for (const QByteArray& reply : request.replies) {
            if (reply.startsWith('4') || reply.startsWith('5')) {
                m_lastError = QString::fromUtf8(reply);
                break;
            }
        }
        return false;
    }
    m_sizeResult = request.contentLength;
    m_modifiedResult = request.modified;
    m_lastReplyCode = 213;  // libcurl follows SIZE with "REST 0"; the answer that matters is SIZE's
    return true;
}

bool FtpClient::listNames(const QString& remoteDir, QStringList& names)
{
    NameListing listing;
    listing.maxNames = m_maxListedNames;
    Request request;
    request.url = urlFor(remoteDir).toUtf8();
    request.listOnly = true;
    request.listing = &listing;
    m_listingOverLimit = false;
    if (!perform(request)) {
        m_listingOverLimit = listing.overLimit;
        if (listing.overLimit)
            m_lastError = QStringLiteral("The listing of %1 is longer than %2 names, %3 bytes in all or %4 bytes a name")
                              .arg(remoteDir)
                              .arg(m_maxListedNames)
                              .arg(kMaxListingBytes)
                              .arg(kMaxListedNameBytes);
        return false;
    }
    m_currentDir = remoteDir;
    for (const QByteArray& line : listing.text.split('\n')) {
        const QByteArray name = line.endsWith('\r') ? line.chopped(1) : line;
        if (!name.isEmpty()) names << QString::fromUtf8(name);
    }
    return true;
}

bool FtpClient::quit()
{
    // A request that may not keep its connection: libcurl closes it with QUIT.
    Request request;
    request.url = sessionUrl().toUtf8();
    request.noBody = true;
    request.closeAfter = true;
    const bool ok = perform(request);
    m_curl->lastSocket = CURL_SOCKET_BAD;
    m_currentDir = QString();
    return ok;
}

void FtpClient::abort()
{
    m_aborted = true;
    curl_multi_wakeup(m_curl->multi);
}

bool FtpClient::isConnected() const
{
    const curl_socket_t socket = m_curl->lastSocket;
    if (socket == CURL_SOCKET_BAD) return false;
    pollfd probe{socket, POLLIN, 0};
    const int ready = ::poll(&probe, 1, kLivenessPollMs);
    if (ready == 0) return true;
    if (ready < 0) return false;
    // Readable while idle: either closed by the server or an unsolicited reply (a 421 kick).
    return false;
}

} // namespace vl
