/*
 * Runs the FTP server script as a child process and learns its port from the first line it prints.
 * start() forks with a pipe on the child's stdout and waits for that line; hasEnded() and stop()
 * then work on the process id in m_pid, which is set to -1 once the child is gone. A start that
 * fails after the fork stops the child before the exception leaves.
 */
#include "refservice/ftp_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vl::refservice {

namespace {

// pyftpdlib is a Debian package: only the system interpreter is sure to see it.
constexpr const char* kPython = "/usr/bin/python3";
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr std::string_view kReadyPrefix = "ftp listening ";

// Runs in the child between fork() and exec(): only async-signal-safe calls.
[[noreturn]] void execServer(pid_t parent, int stdoutFd, const std::vector<char*>& argv)
{
    // Linux sends this signal when the thread that forked ends, not just the whole process, so
    // start() belongs on a thread that lives as long as the server should.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)  // the parent died before prctl took effect
        _exit(1);
    setpgid(0, 0);  // a Ctrl-C at the terminal reaches the service only, which then stops this child
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);  // the service blocks its stop signals; the child must not
    // The duplicate does not inherit O_CLOEXEC, so stdout survives the exec while the pipe's own
    // descriptors close.
    if (dup2(stdoutFd, STDOUT_FILENO) < 0)
        _exit(126);
    execv(kPython, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which exit() would run and flush a second time.
    _exit(127);
}

// Reads the child's first line ("ftp listening PORT") within the time-out.
std::string readReadyLine(int fd)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The remaining time is worked out anew in each round, so a child that sends its line in
        // pieces cannot stretch the limit. A poll that times out comes back here and throws.
        if (left.count() <= 0)
            throw std::runtime_error("the FTP server did not report its port within "
                                     + std::to_string(kStartTimeout.count()) + " s");
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means that the child's end of the pipe is closed, for example because execv failed and
        // the child exited.
        if (n <= 0)
            throw std::runtime_error("the FTP server ended before it listened (see its messages above)");
        line.append(buffer, static_cast<size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

int portOfReadyLine(const std::string& line)
{
    // "ftp listening 2121" gives 2121. When stoi finds no number or one out of range, the empty
    // handler lets control fall through to the throw below.
    if (line.rfind(kReadyPrefix, 0) == 0) {
        try {
            return std::stoi(line.substr(kReadyPrefix.size()));
        } catch (const std::exception&) {
        }
    }
    throw std::runtime_error("unexpected first line from the FTP server: " + line);
}

} // namespace

int FtpServerProcess::start(const Options& options)
{
    std::vector<std::string> args{kPython,
                                  options.script.string(),
                                  "--host",
                                  options.host,
                                  "--port",
                                  std::to_string(options.port),
                                  "--accounts",
                                  options.accountsFile.string()};
    if (options.verbose)
        args.emplace_back("--verbose");
    // Built before the fork, because the child must not allocate memory. The pointers lead into
    // `args`, which must neither change nor go away until the exec.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create a pipe for the FTP server");
    // Taken before the fork: the child compares it with getppid() to notice that its parent has
    // already died.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0)
        execServer(parent, pipeFds[1], argv);
    // The parent must give up its write end, or read() would not report the end of the pipe when
    // the child dies.
    close(pipeFds[1]);
    if (m_pid < 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start the FTP server process");
    }

    try {
        const int port = portOfReadyLine(readReadyLine(pipeFds[0]));
        close(pipeFds[0]);  // the script writes nothing more to stdout
        return port;
    } catch (...) {
        close(pipeFds[0]);
        stop();
        throw;
    }
}

bool FtpServerProcess::hasEnded()
{
    // Zero or less means that there is no child to ask about.
    if (m_pid <= 0)
        return true;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    // waitpid also reaps the child here. Forgetting the id matters, since the system may reuse it
    // and a later signal would hit a stranger; ECHILD means the child was already reaped
    // elsewhere.
    if (done == m_pid || (done < 0 && errno == ECHILD)) {
        m_pid = -1;
        return true;
    }
    return false;
}

// Asks with SIGTERM, looks every 20 ms for up to 3 seconds, then kills. A second call returns at
// once, because m_pid is -1 by then.
void FtpServerProcess::stop()
{
    if (hasEnded())
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (hasEnded())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait may block; it reaps the child, which would otherwise
    // stay behind as a zombie.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace vl::refservice
