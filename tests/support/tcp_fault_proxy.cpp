/*
 * Relays FTP control and passive data connections between a client and a server on loopback, and
 * injects faults by the rules a test adds. The accept thread starts a control thread per client,
 * which passes commands and replies on line by line. For a 227 reply it opens a relay port of its
 * own and starts a data thread, and a DataLink carries the transfer verb from the control thread
 * to that data thread. Rules and recorded commands are shared under m_mutex. The accept, control
 * and data loops poll with a short timeout so that they notice m_stop.
 */
#include "tcp_fault_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace vl::test {

namespace {

// The longest an idle loop waits before it looks at m_stop, the idle limit or its deadline again.
constexpr int kPollMs = 50;

// The steady clock does not jump when the system time is set; only differences between two values
// mean anything.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Returns the listening descriptor, which the caller must close, or -1 with `port` left untouched.
int listenOnLoopback(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname() below reads back which one.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// Returns the connected descriptor, which the caller must close, or -1.
int connectToLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes with a reset instead of an orderly FIN: the peer's next read or write fails.
void resetAndClose(int fd)
{
    if (fd < 0) return;
    // Linger switched on with zero seconds makes close() drop unsent data and send a reset.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would end
        // the test process. send() may take only part of the data, hence the loop.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool sendAll(int fd, const std::string& text) { return sendAll(fd, text.data(), text.size()); }

// Takes one complete line (with its "\n") from the front of `buffer`.
bool takeLine(std::string& buffer, std::string* line)
{
    // An incomplete line stays in the buffer until more bytes arrive: "USER a\r\nPA" yields "USER
    // a\r\n" and leaves "PA".
    const size_t end = buffer.find('\n');
    if (end == std::string::npos) return false;
    *line = buffer.substr(0, end + 1);
    buffer.erase(0, end + 1);
    return true;
}

std::string verbOf(const std::string& line)
{
    // "retr a.txt\r\n" gives "RETR". Without a separator the whole text is the verb, which
    // recordCommand() relies on after it has cut the line end.
    std::string verb = line.substr(0, line.find_first_of(" \r\n"));
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::toupper(c); });
    return verb;
}

// "226 Done" is final. "150 Opening" is not, as the answer proper still follows, and neither is
// "230-Welcome", whose "-" announces more lines.
bool isFinalReply(const std::string& line)
{
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) && line[3] == ' ' && line[0] != '1';
}

// Swallows what the peer still sends until it closes too (or a while has passed).
void drainUntilClosed(int fd)
{
    // The bytes are discarded, but they must be read: closing a socket with unread input sends a
    // reset and would spoil the orderly end.
    char sink[4096];
    const qint64 deadline = nowMs() + 10000;
    while (nowMs() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kPollMs) > 0 && ::recv(fd, sink, sizeof sink, 0) <= 0) return;
    }
}

} // namespace

// One passive data connection: the transfer command it serves is known once the client sends it.
struct TcpFaultProxy::DataLink {
    // Guards `verb`, which the control thread writes and the data thread reads.
    std::mutex mutex;
    std::string verb;
    // Set before the data thread starts and not changed afterwards, so it is read without the
    // mutex.
    int connection = kAnyConnection;  // the control connection it belongs to
};

TcpFaultProxy::TcpFaultProxy(quint16 serverPort) : m_serverPort(serverPort)
{
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns; the backlog holds it until it is accepted.
    m_listener = listenOnLoopback(&m_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

TcpFaultProxy::~TcpFaultProxy()
{
    m_stop = true;
    // Joined first, so that no new control threads appear below and nobody polls the listener when
    // it is closed.
    m_acceptThread.join();
    ::close(m_listener);
    // Control threads may still start data threads while they wind down: join until none is left.
    for (;;) {
        std::vector<std::thread> threads;
        {
            // The lock covers only the swap. Joining under it would deadlock, because the threads
            // need m_mutex to take rules, record commands and spawn others.
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        if (threads.empty()) break;
        for (std::thread& thread : threads) thread.join();
    }
}

void TcpFaultProxy::addRule(Rule rule)
{
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(rule));
}

// Refuse and Greet rules have an empty verb, and takeRule() is asked with an empty verb for them.
void TcpFaultProxy::refuseConnections(int times) { addRule({Kind::Refuse, {}, {}, 0, times}); }
void TcpFaultProxy::greetWith(const std::string& reply, int times, int connection)
{
    addRule({Kind::Greet, {}, reply, 0, times, connection});
}
void TcpFaultProxy::replyTo(const std::string& verb, const std::string& reply, int times)
{
    addRule({Kind::Reply, verb, reply, 0, times});
}
void TcpFaultProxy::closeAfterReplyTo(const std::string& verb, int times) { addRule({Kind::CloseAfterReply, verb, {}, 0, times}); }
void TcpFaultProxy::cutData(const std::string& verb, qint64 afterBytes, int times)
{
    addRule({Kind::CutData, verb, {}, afterBytes, times});
}
void TcpFaultProxy::endDataEarly(const std::string& verb, qint64 afterBytes, int times, int connection)
{
    addRule({Kind::EndDataEarly, verb, {}, afterBytes, times, connection});
}
void TcpFaultProxy::stallData(const std::string& verb, qint64 afterBytes, int times)
{
    addRule({Kind::StallData, verb, {}, afterBytes, times});
}

// Finds the first usable rule in the order of adding, uses up one of its turns and copies it to
// `taken`. Used-up rules stay in the list and are skipped.
bool TcpFaultProxy::takeRule(Kind kind, const std::string& verb, Rule* taken, int connection)
{
    std::lock_guard lock(m_mutex);
    for (Rule& rule : m_rules) {
        if (rule.kind != kind || rule.verb != verb || rule.remaining == 0) continue;
        if (rule.connection != kAnyConnection && rule.connection != connection) continue;
        // A count of 2 goes to 1 and then 0, and the third request finds the rule spent. A
        // negative count is not reduced, so it never runs out.
        if (rule.remaining > 0) --rule.remaining;
        *taken = rule;
        return true;
    }
    return false;
}

bool TcpFaultProxy::takeDataRule(const std::string& verb, Rule* taken, int connection)
{
    // The kinds are tried in this fixed order, whatever the order of adding. The first match ends
    // the search, so one call uses up at most one rule.
    return takeRule(Kind::CutData, verb, taken, connection) || takeRule(Kind::EndDataEarly, verb, taken, connection)
        || takeRule(Kind::StallData, verb, taken, connection);
}

QStringList TcpFaultProxy::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

QStringList TcpFaultProxy::commandsOf(int connection) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_commandsByConnection.find(connection);
    return found == m_commandsByConnection.end() ? QStringList() : found->second;
}

void TcpFaultProxy::recordCommand(const std::string& line, int connection)
{
    // A bare "\r\n" has no other character: npos + 1 is 0, and an empty text is recorded.
    std::string shown = line.substr(0, line.find_last_not_of("\r\n") + 1);
    // The password is masked before anything is stored; verbOf() upper-cases, so "pass" is caught
    // too.
    if (verbOf(shown) == "PASS") shown = "PASS ***";
    std::lock_guard lock(m_mutex);
    m_commands << QString::fromStdString(shown);
    m_commandsByConnection[connection] << m_commands.last();
}

// Finished threads stay in the list as well; the destructor joins them.
void TcpFaultProxy::spawn(std::thread thread)
{
    std::lock_guard lock(m_mutex);
    m_threads.push_back(std::move(thread));
}

void TcpFaultProxy::acceptLoop()
{
    while (!m_stop) {
        pollfd wait{m_listener, POLLIN, 0};
        if (::poll(&wait, 1, kPollMs) <= 0) continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Numbered before the refusal check, so a refused connection uses up a number too.
        const int connection = m_connections++;
        Rule rule;
        if (takeRule(Kind::Refuse, {}, &rule, connection)) {
            resetAndClose(client);
            continue;
        }
        spawn(std::thread([this, client, connection] { runControl(client, connection); }));
    }
}

void TcpFaultProxy::runControl(int client, int connection)
{
    const int server = connectToLoopback(m_serverPort);
    if (server < 0) {
        resetAndClose(client);
        return;
    }
    // TCP chunks do not follow line ends, so each direction collects its bytes until a line is
    // complete.
    std::string fromClient;
    std::string fromServer;
    bool greeted = false;
    bool loggedIn = false;
    bool awaitingReply = true;  // the greeting
    bool closeAfterReply = false;
    qint64 lastClientActivity = nowMs();
    std::shared_ptr<DataLink> latestLink;
    bool open = true;
    char buffer[16384];

    while (open && !m_stop) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        ::poll(fds, 2, kPollMs);
        // Read anew on each pass, so a changed limit also applies to a session already open.
        const int idleKick = m_idleKickMs;
        // Idle time counts only after login and with no reply outstanding, so a long transfer is
        // not taken for idleness.
        if (idleKick > 0 && loggedIn && !awaitingReply && nowMs() - lastClientActivity > idleKick) {
            sendAll(client, "421 Idle timeout, closing control connection.\r\n");
            break;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            fromClient.append(buffer, static_cast<size_t>(got));
            lastClientActivity = nowMs();
            std::string line;
            while (open && takeLine(fromClient, &line)) {
                recordCommand(line, connection);
                const std::string verb = verbOf(line);
                Rule rule;
                if (takeRule(Kind::Reply, verb, &rule, connection)) {
                    // The server never sees this command, so its state does not change.
                    open = sendAll(client, rule.reply + "\r\n");
                    continue;
                }
                // The command is still forwarded; the flag takes effect at the next final reply.
                if (takeRule(Kind::CloseAfterReply, verb, &rule, connection)) closeAfterReply = true;
                // The verb must be stored before the command is forwarded: the data thread reads
                // it at the first bytes, which a download can deliver as soon as the server has
                // the command.
                if (latestLink && (verb == "STOR" || verb == "RETR" || verb == "APPE" || verb == "LIST" || verb == "NLST")) {
                    std::lock_guard lock(latestLink->mutex);
                    latestLink->verb = verb;
                }
                awaitingReply = true;
                open = sendAll(server, line);
            }
        }
        if (open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            fromServer.append(buffer, static_cast<size_t>(got));
            std::string line;
            while (open && takeLine(fromServer, &line)) {
                if (!greeted) {
                    greeted = true;
                    Rule rule;
                    // The rule's text replaces the server's greeting, and the connection ends
                    // right after it.
                    if (takeRule(Kind::Greet, {}, &rule, connection)) {
                        sendAll(client, rule.reply + "\r\n");
                        open = false;
                        break;
                    }
                }
                // The space matters: a "230-" line only opens a longer reply, and the login counts
                // from its last line.
                if (line.rfind("230 ", 0) == 0) loggedIn = true;
                // The client must not learn the server's data port, or the transfer would bypass
                // the relay. The address is rewritten to a port opened here.
                if (line.rfind("227 ", 0) == 0) {
                    unsigned h1, h2, h3, h4, p1, p2;
                    const size_t open_paren = line.find('(');
                    if (open_paren != std::string::npos
                        && std::sscanf(line.c_str() + open_paren, "(%u,%u,%u,%u,%u,%u)", &h1, &h2, &h3, &h4, &p1, &p2) == 6) {
                        quint16 relayPort = 0;
                        const int relay = listenOnLoopback(&relayPort);
                        // A new link for each passive reply, so an earlier data thread that is
                        // still running keeps its own verb.
                        latestLink = std::make_shared<DataLink>();
                        latestLink->connection = connection;
                        // The port comes as two bytes: 195 and 80 give 195 * 256 + 80 = 50000. The
                        // division and remainder below split the relay's port the same way.
                        const quint16 serverDataPort = static_cast<quint16>(p1 * 256 + p2);
                        spawn(std::thread([this, relay, link = latestLink, serverDataPort] { runData(relay, link, serverDataPort); }));
                        line = "227 Entering passive mode (127,0,0,1," + std::to_string(relayPort / 256) + ","
                            + std::to_string(relayPort % 256) + ").\r\n";
                    }
                }
                open = sendAll(client, line);
                if (isFinalReply(line)) {
                    awaitingReply = false;
                    // Idle time starts again at the reply, so the server's working time is not
                    // counted.
                    lastClientActivity = nowMs();
                    if (closeAfterReply) {
                        // An orderly end a moment after the reply, as a server that drops the session
                        // just after the login: the client has taken the reply as a success by then.
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        ::shutdown(client, SHUT_WR);
                        drainUntilClosed(client);
                        open = false;
                    }
                }
            }
        }
    }
    ::close(client);
    ::close(server);
}

// Relays one data connection in both directions and applies at most one data rule to it. It owns
// `listener` and closes it once a client has come or the wait is over.
void TcpFaultProxy::runData(int listener, std::shared_ptr<DataLink> link, quint16 serverDataPort)
{
    int client = -1;
    // A client may ask for passive mode and never connect; the thread then gives up after 30
    // seconds.
    const qint64 deadline = nowMs() + 30000;
    while (!m_stop && client < 0 && nowMs() < deadline) {
        pollfd wait{listener, POLLIN, 0};
        if (::poll(&wait, 1, kPollMs) > 0) client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(listener);
    if (client < 0) return;
    const int server = connectToLoopback(serverDataPort);
    if (server < 0) {
        resetAndClose(client);
        return;
    }

    // The rule is looked up at the first bytes, not at the connect, since the client may open the
    // data connection before it sends the transfer command. A connection without bytes uses up no
    // rule.
    bool ruleChecked = false;
    bool hasRule = false;
    Rule rule;
    // Counts both directions together.
    qint64 relayed = 0;
    bool clientOpen = true;
    bool serverOpen = true;
    bool stalled = false;
    bool serverEnded = false;
    char buffer[65536];

    while (!m_stop && (clientOpen || serverOpen)) {
        // poll() ignores a negative descriptor, so a side that has ended is no longer reported.
        pollfd fds[2] = {{clientOpen ? client : -1, POLLIN, 0}, {serverOpen ? server : -1, POLLIN, 0}};
        if (stalled) fds[1].fd = -1;  // hold the server back, but notice when the client gives up
        if (::poll(fds, 2, kPollMs) <= 0) continue;
        for (int side = 0; side < 2; ++side) {
            if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int from = side == 0 ? client : server;
            const int to = side == 0 ? server : client;
            const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
            if (got <= 0) {
                // An orderly end on one side ends the relay's other side the same way.
                if (side == 0) clientOpen = false; else serverOpen = false;
                // The stalled server is not polled, so its end would go unnoticed; the client's
                // leaving has to finish the loop.
                if (side == 0 && stalled) serverOpen = false;
                ::shutdown(to, SHUT_WR);
                continue;
            }
            if (!ruleChecked) {
                ruleChecked = true;
                std::string verb;
                {
                    std::lock_guard lock(link->mutex);
                    verb = link->verb;
                }
                hasRule = takeDataRule(verb, &rule, link->connection);
            }
            // Whatever still arrives during a stall is read and dropped.
            if (stalled) continue;
            qint64 pass = got;
            // With afterBytes 1000 and 900 relayed, a chunk of 300 passes 100 bytes. From then on
            // the result is 0, which swallows the rest.
            if (hasRule) pass = std::max<qint64>(0, std::min<qint64>(got, rule.afterBytes - relayed));
            if ((side == 0 || clientOpen) && pass > 0) sendAll(to, buffer, static_cast<size_t>(pass));
            relayed += pass;
            // The last case is a download whose client side is already closed: the server's
            // remaining data is read to its end, so the server can finish sending.
            if (!hasRule || relayed < rule.afterBytes || (rule.kind == Kind::EndDataEarly && !clientOpen)) continue;
            if (rule.kind == Kind::CutData) {
                resetAndClose(client);
                resetAndClose(server);
                // Both descriptors are closed already, so the closing code at the end must be
                // skipped.
                return;
            }
            if (rule.kind == Kind::EndDataEarly && side == 1 && clientOpen) {
                ::close(client);  // a download: the client's side ends
                // Another thread may get the same descriptor number at once; -1 keeps the final
                // close from hitting it.
                client = -1;
                clientOpen = false;
            }
            if (rule.kind == Kind::EndDataEarly && side == 0 && !serverEnded) {
                ::shutdown(server, SHUT_WR);  // an upload: the server's side ends, the client's rest is swallowed
                serverEnded = true;
            }
            // Both sockets stay open, so the client sees a silent connection until it gives up or
            // the proxy stops.
            if (rule.kind == Kind::StallData) stalled = true;
        }
    }
    if (client >= 0) ::close(client);
    ::close(server);
}

} // namespace vl::test
