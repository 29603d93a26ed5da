#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vl::test {

// An FTP-aware TCP proxy on loopback between a client and a real FTP server, able to misbehave on
// cue. It relays the control connection line by line and, by rewriting PASV replies, every passive
// data connection too, so faults can hit either. Each fault applies to the next `times` matching
// events (-1: all of them). Runs on its own threads; every method may be called at any time.
class TcpFaultProxy {
public:
    explicit TcpFaultProxy(quint16 serverPort);
    ~TcpFaultProxy();
    TcpFaultProxy(const TcpFaultProxy&) = delete;
    TcpFaultProxy& operator=(const TcpFaultProxy&) = delete;

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // Accepts and resets the connection at once.
    void refuseConnections(int times);
    // Rules apply to every control connection, or with `connection` to that one only (numbered from
    // 0 in the order they were accepted).
    static constexpr int kAnyConnection = -1;

    // Sends `reply` in place of the server's greeting and closes.
    void greetWith(const std::string& reply, int times, int connection = kAnyConnection);
    // Answers a command (by its verb, e.g. "SIZE") itself with `reply`; the server never sees it.
    void replyTo(const std::string& verb, const std::string& reply, int times);
    // Passes the command and the server's reply, then closes the control connection.
    void closeAfterReplyTo(const std::string& verb, int times);
    // Data of a transfer command ("STOR", "RETR"): after `afterBytes`, resets both sides.
    void cutData(const std::string& verb, qint64 afterBytes, int times);
    // Data of a transfer command: after `afterBytes` the receiving side's connection ends cleanly while
    // the sender's rest is swallowed, so the server still reports success (a download ends early at
    // the client; an upload leaves the server with a truncated file).
    void endDataEarly(const std::string& verb, qint64 afterBytes, int times, int connection = kAnyConnection);
    // Data of a transfer command: after `afterBytes` nothing more is relayed; the sockets stay open.
    void stallData(const std::string& verb, qint64 afterBytes, int times);
    // Once logged in, a client that leaves the session idle this long gets a 421 and is cut off.
    void kickWhenIdle(int idleMs) { m_idleKickMs = idleMs; }

    int connectionCount() const { return m_connections; }
    // Every command line clients sent, in order; the password reads "PASS ***".
    QStringList commands() const;
    // The command lines of one control connection, numbered from 0 in the order they were accepted.
    QStringList commandsOf(int connection) const;

    enum class Kind { Refuse, Greet, Reply, CloseAfterReply, CutData, EndDataEarly, StallData };
    struct Rule {
        Kind kind;
        std::string verb;
        std::string reply;
        qint64 afterBytes = 0;
        int remaining = 1;
        int connection = kAnyConnection;
    };

private:
    struct DataLink;
    void addRule(Rule rule);
    bool takeRule(Kind kind, const std::string& verb, Rule* taken, int connection);
    bool takeDataRule(const std::string& verb, Rule* taken, int connection);
    void acceptLoop();
    void runControl(int client, int connection);
    void runData(int listener, std::shared_ptr<DataLink> link, quint16 serverDataPort);
    void spawn(std::thread thread);
    void recordCommand(const std::string& line, int connection);

    quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_idleKickMs{0};

    mutable std::mutex m_mutex;
    std::vector<Rule> m_rules;
    QStringList m_commands;
    std::map<int, QStringList> m_commandsByConnection;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

} // namespace vl::test
