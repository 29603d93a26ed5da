/*
 * Runs a child process and exchanges length-prefixed messages with it over a socket pair. start()
 * gives the child one end as its standard input and output and keeps the other in m_socket.
 * receive() collects bytes in m_buffer until takeFrame() can cut a whole frame off its front.
 * stop() closes the socket and reaps the child; start() and the destructor go through it too. The
 * process id is shared with kill(), so it is touched only under m_pidMutex.
 */
#include "helper_process.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vl {

namespace {

constexpr qsizetype kLengthBytes = 4;
constexpr qsizetype kReadChunk = 64 * 1024;
constexpr int kReapPollMs = 10;

QString systemError(const char* what, int code)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(code)));
}

} // namespace

HelperProcess::~HelperProcess()
{
    stop(0);
}

QByteArray HelperProcess::frame(const QByteArray& payload)
{
    QByteArray bytes(kLengthBytes, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

// A payload of 3 bytes travels as 7: a buffer holding 6 of them gives 0 and stays untouched, the
// seventh completes the frame, and bytes after it stay for the next call.
int HelperProcess::takeFrame(QByteArray& buffer, QByteArray& payload)
{
    if (buffer.size() < kLengthBytes) return 0;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxFrameBytes) return -1;
    if (buffer.size() < kLengthBytes + qsizetype(length)) return 0;
    payload = buffer.mid(kLengthBytes, length);
    buffer.remove(0, kLengthBytes + length);
    return 1;
}

bool HelperProcess::start(const QString& program, QString& error)
{
    stop(0);
    int ends[2];
    // Close-on-exec keeps the parent's end out of the child; a copy there would hide the end of
    // input when the parent closes its own.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = systemError("socketpair", errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies: the child keeps its end as input and output only.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const QByteArray path = QFile::encodeName(program);
    char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    // After the spawn the parent's copy of the child's end closes too, or recv() would not see the
    // child go.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (rc != 0) {
        ::close(ends[0]);
        error = systemError("cannot start the transfer helper", rc);
        return false;
    }
    {
        std::lock_guard lock(m_pidMutex);
        m_pid = pid;
    }
    m_socket = ends[0];
    m_buffer.clear();
    return true;
}

bool HelperProcess::send(const QByteArray& payload)
{
    return m_socket >= 0 && sendFrame(m_socket, payload);
}

bool HelperProcess::sendFrame(int socket, const QByteArray& payload)
{
    const QByteArray bytes = frame(payload);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

HelperProcess::Received HelperProcess::receive(QByteArray& payload, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered bytes come first, since one recv() may have brought several frames.
        const int taken = takeFrame(m_buffer, payload);
        if (taken < 0) return Received::Ended;
        if (taken > 0) return Received::Frame;
        if (m_socket < 0) return Received::Ended;
        using std::chrono::milliseconds;
        // The wait shrinks with each pass, so a child sending in small pieces cannot stretch the
        // timeout. The clamp to 0 matters because poll() waits without end on a negative value.
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{m_socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(std::max<qint64>(0, left.count())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Received::Nothing;
        char chunk[kReadChunk];
        const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Received::Ended;
        m_buffer.append(chunk, n);
    }
}

void HelperProcess::kill()
{
    std::lock_guard lock(m_pidMutex);
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
}

void HelperProcess::stop(int graceMs)
{
    if (m_socket >= 0) {
        ::close(m_socket);  // the child reads the end of its input and ends
        m_socket = -1;
    }
    // Reaped under the lock, so that a kill() meanwhile never reaches a process id already reused.
    for (int waited = 0;; waited += kReapPollMs) {
        {
            std::lock_guard lock(m_pidMutex);
            if (m_pid <= 0) return;
            // With a grace of 1000 the child is polled about every 10 ms, and the pass at 1000
            // kills it and blocks until it is reaped; with 0 the first pass does so.
            if (waited >= graceMs) ::kill(m_pid, SIGKILL);
            if (::waitpid(m_pid, nullptr, waited >= graceMs ? 0 : WNOHANG) != 0) {
                m_pid = -1;
                return;
            }
        }
        // Slept outside the lock, so kill() can get in between two polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMs));
    }
}

} // namespace vl
