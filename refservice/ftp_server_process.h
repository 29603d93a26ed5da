#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace vl::refservice {

// The FTP space: ftp_server.py (pyftpdlib) run as a child process. The child is told to end with
// SIGTERM when this process dies for any reason, so no FTP server outlives the service.
class FtpServerProcess final {
public:
    struct Options {
        std::filesystem::path script;  // ftp_server.py
        std::filesystem::path accountsFile;
        std::string host;
        int port = 0;  // 0: any free port
        bool verbose = false;
    };

    FtpServerProcess() = default;
    ~FtpServerProcess() { stop(); }
    FtpServerProcess(const FtpServerProcess&) = delete;
    FtpServerProcess& operator=(const FtpServerProcess&) = delete;

    // Starts the server and waits until it listens; returns its port. Throws std::runtime_error when
    // it cannot start or does not report within the time-out. Call before any other thread exists:
    // the child is made with fork().
    int start(const Options& options);

    // True once the child has ended (reaps it).
    bool hasEnded();
    // SIGTERM, a short wait, then SIGKILL.
    void stop();

private:
    pid_t m_pid = -1;
};

} // namespace vl::refservice
