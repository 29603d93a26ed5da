#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <sys/types.h>

namespace vl {

// A child program that takes framed messages on its standard input and answers on its standard
// output (both one local socket, so that writing to a child that died fails instead of raising
// SIGPIPE). A frame is a 4-byte big-endian length and that many bytes. One thread at a time starts,
// sends, receives and stops; kill() may come from any thread meanwhile.
class HelperProcess final {
public:
    // Nothing the helpers send comes near it (the longest is an HTTP reply, itself bounded at 64 MB).
    static constexpr quint32 kMaxFrameBytes = 80u * 1024 * 1024;

    HelperProcess() = default;
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Starts `program` (no arguments); false with the reason in `error` when it cannot run.
    bool start(const QString& program, QString& error);
    bool running() const { return m_socket >= 0; }

    // False when the child is gone.
    bool send(const QByteArray& payload);

    enum class Received { Frame, Nothing, Ended };
    // Waits up to `timeoutMs` for a whole frame. Ended: the child closed its output, died, was killed
    // or sent a frame past kMaxFrameBytes.
    Received receive(QByteArray& payload, int timeoutMs);

    // Ends the child at once (SIGKILL); receive() then answers Ended.
    void kill();
    // Closes the child's input, gives it `graceMs` to end by itself, kills it otherwise, and reaps it.
    void stop(int graceMs = 1000);

    // Splits a whole frame off the front of `buffer` into `payload`; -1 when the length is past
    // kMaxFrameBytes, 0 when more bytes are needed, 1 when a frame was taken.
    static int takeFrame(QByteArray& buffer, QByteArray& payload);
    static QByteArray frame(const QByteArray& payload);
    // Writes `payload` as one frame to `socket` (either end); false when the other end is gone.
    static bool sendFrame(int socket, const QByteArray& payload);

private:
    int m_socket = -1;
    std::mutex m_pidMutex;  // kill() against the reaping in stop()
    pid_t m_pid = -1;
    QByteArray m_buffer;
};

} // namespace vl
