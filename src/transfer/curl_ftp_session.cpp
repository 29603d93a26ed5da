#include "curl_ftp_session.h"

#include "base/protocol_log.h"
#include "data_turn.h"
#include "ftp_log_note.h"
#include "platform/blocking_call.h"
#include "platform/clock.h"
#include "platform/curl_init.h"


#include <curl/curl.h>
#include <poll.h>
#include <sys/select.h>

#include <algorithm>
#include <cctype>

namespace vl {

namespace {

constexpr long kBufferBytes = 256 * 1024;
// Sends of a quarter of the download buffer: larger ones fill a loopback or LAN socket's buffer and
// wait for room in it (measured: 256 KiB 0.72 x curl's rate against vsftpd, 64 KiB 0.91 x).
constexpr long kUploadBufferBytes = 64 * 1024;
constexpr long kIdleConnectionAgeSeconds = 24 * 3600;  // an idle session must not be silently replaced
constexpr int kLivenessPollMs = 50;
// Turns in a row that libcurl may have neither a socket nor a timer before the loop waits anyway:
// one is what a PASV reply takes; more means sockets the fd_set query cannot show (numbers of 1024
// and above), which curl_multi_poll still watches, but for at most kUnseenWaitMs at a time.
constexpr int kTurnsWithoutWait = 4;
constexpr long kUnseenWaitMs = 100;

bool isReplyLine(const QByteArray& line)
{
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))
        && std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
}

// libcurl's outcome, translated once into what the caller decides on.
FtpFailure failureKind(CURLcode rc, long replyCode)
{
    switch (rc) {
    case CURLE_OK: return FtpFailure::None;
    case CURLE_ABORTED_BY_CALLBACK: return FtpFailure::Aborted;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE: return FtpFailure::LocalFile;
    case CURLE_OPERATION_TIMEDOUT:
        // A server that kicks an idle session ("421") is seen by libcurl as a response timeout.
        return replyCode == 421 ? FtpFailure::Connection : FtpFailure::TimedOut;
    case CURLE_FTP_ACCEPT_TIMEOUT: return FtpFailure::TimedOut;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_BAD_DOWNLOAD_RESUME:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_FILESIZE_EXCEEDED: return FtpFailure::Refused;
    default: return FtpFailure::Connection;  // could not connect, cut, an answer that makes no sense
    }
}

size_t discardData(char*, size_t size, size_t count, void*) { return size * count; }

size_t writeToSink(char* data, size_t size, size_t count, void* request)
{
    const auto& receive = static_cast<FtpRequest*>(request)->receive;
    return receive(data, static_cast<qsizetype>(size * count)) ? size * count : 0;
}

size_t collectReply(char* data, size_t size, size_t count, void* replies)
{
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    // libcurl also passes pseudo-headers ("Content-Length: ...") here; keep the server's replies only.
    if (isReplyLine(line)) static_cast<QByteArrayList*>(replies)->append(line);
    return size * count;
}

// Whether libcurl waits on any socket now. curl_multi_fdset shows only sockets below FD_SETSIZE;
// kTurnsWithoutWait covers the others.
bool waitsOnASocket(CURLM* multi)
{
    fd_set read, write, error;
    FD_ZERO(&read);
    FD_ZERO(&write);
    FD_ZERO(&error);
    int maxFd = -1;
    curl_multi_fdset(multi, &read, &write, &error, &maxFd);
    return maxFd >= 0;
}

} // namespace

class CurlFtpSession::Handles {
public:
    Handles()
    {
        initCurlOnce();
        multi = curl_multi_init();
        easy = curl_easy_init();
        // A fresh login replaces the cached session instead of keeping both.
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 1L);
    }
    ~Handles()
    {
        // Closing the cache sends QUIT on a connection that is still open.
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_socket_t lastSocket = CURL_SOCKET_BAD;
};

// A request while libcurl runs it, with what libcurl needs kept alive meanwhile.
struct CurlFtpSession::Transfer {
    FtpRequest& request;
    CurlFtpSession* session = nullptr;

    QByteArray user;
    QByteArray password;
    QByteArray account;
    curl_slist* quoteList = nullptr;
    curl_slist* postQuoteList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURLcode rc = CURLE_OK;
    long replyCode = 0;
    bool abortedHere = false;
    bool timedOut = false;

    // Touched by the worker thread's callbacks.
    std::atomic<qint64> lastActivityMs{0};
    qint64 lastTransferred = -1;
    qint64 uploaded = 0;
    bool holdsTurn = false;  // took the data turn, and has not ended it

    explicit Transfer(FtpRequest& r) : request(r) {}
    ~Transfer()
    {
        endTurn(false);
        if (quoteList) curl_slist_free_all(quoteList);
        if (postQuoteList) curl_slist_free_all(postQuoteList);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // After the transfer: `stored` when the server took all of it.
    void endTurn(bool stored);
};

// An upload's data: its first bytes wait for the connection's turn.
size_t CurlFtpSession::readUpload(char* data, size_t size, size_t count, void* p)
{
    auto* transfer = static_cast<CurlFtpSession::Transfer*>(p);
    FtpRequest& request = transfer->request;
    if (request.dataTurn && !transfer->holdsTurn) {
        request.dataTurn->take();
        transfer->holdsTurn = true;
        transfer->lastActivityMs = steadyMs();  // waiting for the turn is not a server that stalls
    }
    const size_t got = std::fread(data, size, count, request.upload);
    if (got == 0 && std::ferror(request.upload)) return CURL_READFUNC_ABORT;
    transfer->uploaded += qint64(got);
    return got;
}

void CurlFtpSession::Transfer::endTurn(bool stored)
{
    if (!holdsTurn) return;
    holdsTurn = false;
    request.dataTurn->finished(stored ? uploaded : 0);
}

CurlFtpSession::CurlFtpSession() : m_handles(std::make_unique<Handles>()) {}

CurlFtpSession::~CurlFtpSession() = default;

bool CurlFtpSession::ready() const { return m_handles->easy && m_handles->multi; }

void CurlFtpSession::configure(Transfer& transfer)
{
    FtpRequest& request = transfer.request;
    CURL* easy = m_handles->easy;
    curl_easy_reset(easy);  // keeps the cached connection
    transfer.session = this;
    transfer.user = m_endpoint.user.toUtf8();
    transfer.password = m_endpoint.password.toUtf8();
    transfer.account = m_endpoint.account.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(easy, CURLOPT_USERNAME, transfer.user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, transfer.password.constData());
    if (!transfer.account.isEmpty()) curl_easy_setopt(easy, CURLOPT_FTP_ACCOUNT, transfer.account.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, kIdleConnectionAgeSeconds);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferBytes);
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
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
    if (request.receive) {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToSink);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardData);
    }
    if (request.upload) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.uploadSize));
    }
    if (request.resumeFrom > 0) curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(request.resumeFrom));
    if (request.noBody) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (request.askModified) curl_easy_setopt(easy, CURLOPT_FILETIME, 1L);
    // libcurl would otherwise send SIZE again before RETR and quietly drop whatever comes past it.
    if (request.ignoreContentLength) curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (request.freshConnect) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    if (request.listOnly) curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
    if (!request.listCommand.isEmpty()) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.listCommand.constData());
    if (request.closeAfter) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    for (const QByteArray& command : request.quote) transfer.quoteList = curl_slist_append(transfer.quoteList, command.constData());
    if (transfer.quoteList) curl_easy_setopt(easy, CURLOPT_QUOTE, transfer.quoteList);
    for (const QByteArray& command : request.postQuote)
        transfer.postQuoteList = curl_slist_append(transfer.postQuoteList, command.constData());
    if (transfer.postQuoteList) curl_easy_setopt(easy, CURLOPT_POSTQUOTE, transfer.postQuoteList);

    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION,
        +[](void* p, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) -> int {
            auto* t = static_cast<Transfer*>(p);
            return t->session->noteTransferred(*t, static_cast<qint64>(dlnow + ulnow)) ? 0 : 1;
        });

    // The protocol log sees libcurl's traffic on the control connection; verbose costs nothing
    // worth naming, but only a log that is on asks for it.
    if (m_protocolLog && m_protocolLog->enabled()) {
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION,
            +[](CURL*, curl_infotype type, char* data, size_t size, void* session) -> int {
                if (type == CURLINFO_HEADER_OUT || type == CURLINFO_HEADER_IN)
                    static_cast<CurlFtpSession*>(session)->logTraffic(type == CURLINFO_HEADER_OUT, data, size);
                return 0;
            });
    }
}

void CurlFtpSession::logTraffic(bool sent, const char* data, size_t size) const
{
    const QList<QByteArray> lines = QByteArray(data, static_cast<qsizetype>(size)).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty()) continue;
        m_protocolLog->write(kFtpLogSource, sent ? QStringLiteral("> ") + maskedFtpCommand(line) : QStringLiteral("< ") + line);
    }
}

void CurlFtpSession::logNote(const QString& line) const
{
    logFtpNote(m_protocolLog.get(), line);
}

// Runs on the worker thread: false makes libcurl abort the transfer.
bool CurlFtpSession::noteTransferred(Transfer& transfer, qint64 transferred)
{
    if (m_aborted) return false;
    if (transferred == transfer.lastTransferred) return true;
    transfer.lastTransferred = transferred;
    transfer.lastActivityMs = steadyMs();
    m_progress.note(transfer.request.resumeFrom + transferred);
    return true;
}

// Waits exactly as long as libcurl has nothing to do: until one of its sockets is ready, its own
// timer runs out, the step timeout ends the request or an abort wakes the loop. When libcurl shows no
// socket to wait on (after a PASV reply it opens the data connection only on its next turn, with
// nothing but the connect timeout's timer set) the next turn comes at once instead of after a poll.
void CurlFtpSession::drive(Transfer& transfer)
{
    CURL* easy = m_handles->easy;
    CURLM* multi = m_handles->multi;
    const qint64 stepTimeoutMs = qint64(m_stepTimeoutSeconds) * 1000;
    transfer.lastActivityMs = steadyMs();
    curl_multi_add_handle(multi, easy);
    int running = 1;
    int turnsWithoutWait = 0;
    while (true) {
        curl_multi_perform(multi, &running);
        if (running == 0) break;
        if (m_aborted) {
            transfer.abortedHere = true;
            break;
        }
        // The step timeout counts from the start or the last transfer progress, whatever the phase.
        const qint64 stepLeftMs = stepTimeoutMs - (steadyMs() - transfer.lastActivityMs);
        if (stepLeftMs < 0) {
            transfer.timedOut = true;
            break;
        }
        long curlWaitMs = -1;
        curl_multi_timeout(multi, &curlWaitMs);
        if (curlWaitMs == 0) continue;
        if (waitsOnASocket(multi)) {
            turnsWithoutWait = 0;
        } else {
            // Only a timer (at most the connect timeout) and no socket: nothing would wake us early.
            if (turnsWithoutWait++ < kTurnsWithoutWait) continue;
            curlWaitMs = curlWaitMs < 0 ? kUnseenWaitMs : std::min(curlWaitMs, kUnseenWaitMs);
        }
        const qint64 waitMs = curlWaitMs < 0 ? stepLeftMs + 1 : std::min<qint64>(curlWaitMs, stepLeftMs + 1);
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    if (transfer.abortedHere || transfer.timedOut) {
        transfer.rc = transfer.abortedHere ? CURLE_ABORTED_BY_CALLBACK : CURLE_OPERATION_TIMEDOUT;
    } else {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) transfer.rc = msg->data.result;
        }
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.replyCode);
    curl_off_t contentLength = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    transfer.request.contentLength = contentLength;
    if (transfer.request.askModified) {
        curl_off_t modified = -1;
        curl_easy_getinfo(easy, CURLINFO_FILETIME_T, &modified);
        transfer.request.modified = modified;
    }
    long connects = 0;
    curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
    transfer.request.newConnection = connects > 0;
    curl_socket_t socket = CURL_SOCKET_BAD;
    // Asked before the handle leaves the multi: the answer says whether the connection went back to
    // the cache. Removing an unfinished transfer closes its connection at once.
    if (!transfer.abortedHere && !transfer.timedOut) curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket);
    m_handles->lastSocket = socket;
    curl_multi_remove_handle(multi, easy);
}

FtpResult CurlFtpSession::perform(FtpRequest& request)
{
    if (!ready()) return FtpResult::failure(FtpFailure::LocalFile, QStringLiteral("The FTP library is not available"));
    Transfer transfer(request);
    configure(transfer);
    m_progress.begin(request.resumeFrom);
    // Closing or quitting the program aborts the call like the Abort button does.
    blocking_call([&] { drive(transfer); }, [this] { abort(); });

    m_progress.end();
    const FtpResult result = outcome(transfer);
    transfer.endTurn(result.ok);
    if (!result.ok) logNote(QStringLiteral("failed (%1): %2").arg(ftpFailureName(result.kind), result.text));
    return result;
}

FtpResult CurlFtpSession::outcome(const Transfer& transfer) const
{
    const FtpRequest& request = transfer.request;
    int replyCode = static_cast<int>(transfer.replyCode);
    if (!request.replies.isEmpty()) replyCode = request.replies.last().left(3).toInt();
    if (transfer.rc == CURLE_OK) return FtpResult::success(replyCode);
    if (transfer.abortedHere || (transfer.rc == CURLE_ABORTED_BY_CALLBACK && m_aborted))
        return FtpResult::failure(FtpFailure::Aborted, QStringLiteral("Operation aborted by the user"), replyCode);
    if (transfer.timedOut)
        return FtpResult::failure(
            FtpFailure::TimedOut, QStringLiteral("No progress within %1 seconds").arg(m_stepTimeoutSeconds), replyCode);
    // In active mode libcurl can leave a text in the buffer of a request that succeeded: read only now.
    const QString text = transfer.errorBuffer[0] != '\0' ? QString::fromUtf8(transfer.errorBuffer).trimmed()
                                                         : QString::fromUtf8(curl_easy_strerror(transfer.rc));
    return FtpResult::failure(failureKind(transfer.rc, transfer.replyCode), text, replyCode);
}

void CurlFtpSession::abort()
{
    m_aborted = true;
    curl_multi_wakeup(m_handles->multi);
}

bool CurlFtpSession::connectionKept() const { return m_handles->lastSocket != CURL_SOCKET_BAD; }

void CurlFtpSession::forgetConnection() { m_handles->lastSocket = CURL_SOCKET_BAD; }

bool CurlFtpSession::isConnected() const
{
    const curl_socket_t socket = m_handles->lastSocket;
    if (socket == CURL_SOCKET_BAD) return false;
    pollfd probe{socket, POLLIN, 0};
    // Readable while idle: either closed by the server or an unsolicited reply (a 421 kick).
    return ::poll(&probe, 1, kLivenessPollMs) == 0;
}

} // namespace vl
