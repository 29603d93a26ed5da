/*
 * Serves canned HTTP replies from a background thread, one client at a time. The thread accepts a
 * connection, reads a complete request, records it, takes the next queued reply and sends it,
 * possibly after a hold. The test's thread shares the queue, the recorded requests and the release
 * flag with it under one mutex. Stopping works through an atomic flag that the thread's loops
 * check between short waits.
 */
#include "raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace vl::test {

namespace {

// Bounds how long the thread sits in a wait for a client or a request before it looks at m_stop
// again, and so how long the destructor waits for it there.
constexpr int kPollSliceMs = 50;

// Binding to port 0 lets the system pick a free port, which getsockname then reports. The caller
// owns the returned descriptor; on failure it is closed here before the throw.
int listenOnLoopback(quint16& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Also true when the peer has closed, since poll reports that as an event. Callers need a recv to
// tell data from a hang-up.
bool readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

// Returns 0 when the header is absent, so a request without a body counts as complete at its blank
// line.
qsizetype contentLength(const QByteArray& head)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

} // namespace

// Member order matters: m_port gets its default first, then listening overwrites it, and the
// thread starts last, when everything serve() uses has been constructed.
RawHttpServer::RawHttpServer() : m_listener(listenOnLoopback(m_port)), m_thread([this] { serve(); }) {}

RawHttpServer::~RawHttpServer()
{
    m_stop.store(true);
    m_released.notify_all();
    // The listener is closed only after the join, because serve() polls and accepts on it until it
    // returns.
    m_thread.join();
    ::close(m_listener);
}

QString RawHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void RawHttpServer::queueReply(const QByteArray& bytes, Timing timing)
{
    std::lock_guard lock(m_mutex);
    m_replies.push_back({bytes, timing});
}

void RawHttpServer::release()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag outlives the notification, so a release() that comes before the reply is held
        // still frees it.
        m_releaseRequested = true;
    }
    m_released.notify_all();
}

QList<QByteArray> RawHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Takes the lock only briefly through requests() on each pass, so the server thread can go on
// recording while this waits.
bool RawHttpServer::waitForRequests(qsizetype count) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (requests().size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

QByteArray RawHttpServer::reply(int status, const QByteArray& reason, const QByteArray& body,
                                const QByteArray& extraHeaders)
{
    return "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/plain\r\n" +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
           "\r\n" + body;
}

// Lets the system assign a free port and closes the listener at once; the number is what the
// caller keeps.
quint16 RawHttpServer::closedPort()
{
    quint16 port = 0;
    ::close(listenOnLoopback(port));
    return port;
}

void RawHttpServer::serve()
{
    while (!m_stop.load()) {
        if (!readable(m_listener, kPollSliceMs)) continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) continue;
        answer(client);
        ::close(client);
    }
}

void RawHttpServer::answer(int client)
{
    QByteArray request;
    // A client that hangs up before its request is complete leaves no record and uses up no queued
    // reply.
    if (!readRequest(client, request)) return;

    Canned canned{reply(200, "OK", "success"), Timing::Now};
    {
        // The lock ends with this block, before any hold or send. Recording comes before the hold,
        // so waitForRequests() can see a request whose reply is still held back, and release() can
        // take the mutex.
        std::lock_guard lock(m_mutex);
        m_requests << request;
        if (!m_replies.empty()) {
            canned = m_replies.front();
            m_replies.pop_front();
        }
    }
    if (canned.timing != Timing::Now && !waitForRelease(client, canned.timing == Timing::HoldUntilReleased))
        return;
    ::send(client, canned.bytes.constData(), static_cast<size_t>(canned.bytes.size()), MSG_NOSIGNAL);
    ::shutdown(client, SHUT_WR);
    // Let the client read everything and close first, so it never sees a reset.
    char sink[256];
    // Reads and discards what the client still sends until it closes, stays silent for 2 seconds,
    // or the server stops.
    while (!m_stop.load() && readable(client, 2000) && ::recv(client, sink, sizeof(sink), 0) > 0) {
    }
}

bool RawHttpServer::readRequest(int client, QByteArray& request)
{
    char chunk[4096];
    while (!m_stop.load()) {
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        // The 4 is the blank line's CR LF CR LF. With a head of 100 bytes and a Content-Length of
        // 7, the request is complete at 111 bytes.
        if (headEnd >= 0 && request.size() >= headEnd + 4 + contentLength(request.left(headEnd))) return true;
        if (!readable(client, kPollSliceMs)) continue;
        const ssize_t n = ::recv(client, chunk, sizeof(chunk), 0);
        if (n <= 0) return false;
        request.append(chunk, n);
    }
    return false;
}

// A releasable wait sleeps on the condition variable and only glances at the socket; otherwise the
// sleeping is done in poll, and only a hang-up or a stop ends it.
bool RawHttpServer::waitForRelease(int client, bool releasable)
{
    while (!m_stop.load()) {
        {
            std::unique_lock lock(m_mutex);
            if (releasable && m_released.wait_for(lock, std::chrono::milliseconds(kPollSliceMs),
                                                  [this] { return m_releaseRequested || m_stop.load(); })) {
                if (m_stop.load()) return false;
                // Using up the flag makes one release() free one held reply.
                m_releaseRequested = false;
                return true;
            }
        }
        // MSG_PEEK leaves any data in the socket; only the result matters, where 0 means the peer
        // has closed.
        char probe;
        if (readable(client, releasable ? 0 : kPollSliceMs) && ::recv(client, &probe, 1, MSG_PEEK) <= 0)
            return false;  // the client hung up
    }
    return false;
}

// Without a blank line the whole input counts as head and the body stays empty.
ParsedRequest ParsedRequest::parse(const QByteArray& raw)
{
    ParsedRequest parsed;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    const QByteArray head = headEnd < 0 ? raw : raw.left(headEnd);
    parsed.body = headEnd < 0 ? QByteArray() : raw.mid(headEnd + 4);
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    if (!lines.isEmpty()) parsed.requestLine = lines.takeFirst();
    parsed.headers = lines;
    return parsed;
}

QByteArray ParsedRequest::header(const QByteArray& name) const
{
    for (const QByteArray& line : headers) {
        const qsizetype colon = line.indexOf(':');
        // The name is compared without trimming, the value is trimmed: "Host: a" gives "a".
        if (colon > 0 && line.left(colon).toLower() == name.toLower()) return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace vl::test
