#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vl::test {

// A one-connection-at-a-time HTTP server on a free loopback port, for tests that must see the exact
// bytes a client sends. It records every request as received and answers from a queue of canned
// replies (a plain "200 OK" with the body "success" when the queue is empty), then closes the
// connection.
class RawHttpServer {
public:
    enum class Timing {
        Now,
        HoldUntilReleased,  // answers when release() is called (or the client hangs up)
        Never,              // keeps the connection open and silent until the client hangs up
    };

    RawHttpServer();
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString& path) const;

    void queueReply(const QByteArray& bytes, Timing timing = Timing::Now);
    void release();

    // The raw requests received so far, oldest first.
    QList<QByteArray> requests() const;
    // Blocks until that many requests were received; false when it did not happen within 10 s.
    bool waitForRequests(qsizetype count) const;

    // "HTTP/1.0 <status> <reason>" + headers + blank line + body.
    static QByteArray reply(int status, const QByteArray& reason, const QByteArray& body,
                            const QByteArray& extraHeaders = {});
    // A loopback port on which nobody listens.
    static quint16 closedPort();

private:
    struct Canned {
        QByteArray bytes;
        Timing timing = Timing::Now;
    };

    void serve();
    void answer(int client);
    bool readRequest(int client, QByteArray& request);
    // Waits until released, stopped, or the peer has closed; true unless stopped or closed.
    bool waitForRelease(int client, bool releasable);

    quint16 m_port = 0;  // before m_listener: listening fills it in
    int m_listener = -1;
    std::atomic_bool m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releaseRequested = false;
    std::deque<Canned> m_replies;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

// A recorded request taken apart: request line, header lines (without CR LF) and body.
struct ParsedRequest {
    QByteArray requestLine;
    QList<QByteArray> headers;
    QByteArray body;

    static ParsedRequest parse(const QByteArray& raw);
    // The value of the first header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray& name) const;
};

} // namespace vl::test
