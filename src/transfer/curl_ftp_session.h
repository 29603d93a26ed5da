#pragma once

#include "ftp_connection.h"
#include "ftp_result.h"
#include "progress_relay.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace vl {

class DataTurn;
class ProtocolLog;

// One request to libcurl: its URL names the folder (and file), the fields say what to do there.
struct FtpRequest {
    QByteArray url;
    bool noBody = false;        // no transfer: a login, a CWD, a SIZE, raw commands
    bool freshConnect = false;  // a new control connection, replacing the cached one
    bool listOnly = false;      // NLST
    QByteArray listCommand;     // a listing by this command (MLSD) in place of LIST
    bool closeAfter = false;    // the connection ends (with QUIT) after the request
    QByteArrayList quote;       // raw commands before the request ("*" first: a refusal is ignored)
    QByteArrayList postQuote;   // raw commands after the transfer, on the control connection
    std::FILE* upload = nullptr;
    qint64 uploadSize = -1;
    DataTurn* dataTurn = nullptr;  // the upload's first bytes wait for a turn there
    // Takes the data of a download or a listing; false stops the transfer (a local failure unless
    // the caller says else).
    std::function<bool(const char* data, qsizetype size)> receive;
    qint64 resumeFrom = 0;
    bool askModified = false;          // MDTM along with SIZE
    bool ignoreContentLength = false;  // the caller checks the size; libcurl sends no SIZE of its own

    // What came of it.
    QByteArrayList replies;      // the server's reply lines, in order
    qint64 contentLength = -1;   // the size libcurl learnt (SIZE's answer); -1 when none
    qint64 modified = -1;        // MDTM's answer in seconds since 1970 (UTC); -1 when none
    bool newConnection = false;  // libcurl had to open a connection for it
};

// The libcurl side of an FTP client: one multi handle holding the connection cache (one control
// connection), one easy handle reused for every request, the wait that keeps the caller's events
// flowing, progress, abort and the step timeout, and the translation of libcurl's outcome into an
// FtpResult. It knows nothing of FTP operations; FtpClient builds the requests.
class CurlFtpSession final {
public:
    CurlFtpSession();
    ~CurlFtpSession();
    CurlFtpSession(const CurlFtpSession&) = delete;
    CurlFtpSession& operator=(const CurlFtpSession&) = delete;

    // False when libcurl could not give the session its handles; every request then fails.
    bool ready() const;

    void setEndpoint(const FtpEndpoint& endpoint) { m_endpoint = endpoint; }
    const FtpEndpoint& endpoint() const { return m_endpoint; }
    void setPassive(bool passive) { m_passive = passive; }
    void setStepTimeoutSeconds(int seconds) { m_stepTimeoutSeconds = seconds; }
    int stepTimeoutSeconds() const { return m_stepTimeoutSeconds; }
    void setProgressHandler(std::function<void(qint64 count)> handler) { m_progress.setHandler(std::move(handler)); }
    // Each command and reply line goes to the log while it is on (PASS and ACCT masked).
    void setProtocolLog(std::shared_ptr<ProtocolLog> log) { m_protocolLog = std::move(log); }

    // Runs one request to its end on a worker thread while the caller's events keep flowing.
    FtpResult perform(FtpRequest& request);

    // Whether the control connection of the last request is still open (no command is sent).
    bool isConnected() const;
    // Whether the last request left its connection in the cache for the next one.
    bool connectionKept() const;
    void forgetConnection();

    void abort();
    void clearAbort() { m_aborted = false; }
    bool abortRequested() const { return m_aborted; }

    // A line of our own in the protocol log (a failure and its kind), when the log is on.
    void logNote(const QString& line) const;

private:
    struct Transfer;
    static size_t readUpload(char* data, size_t size, size_t count, void* transfer);
    class Handles;

    void configure(Transfer& transfer);
    void drive(Transfer& transfer);
    FtpResult outcome(const Transfer& transfer) const;
    bool noteTransferred(Transfer& transfer, qint64 transferred);
    void logTraffic(bool sent, const char* data, size_t size) const;

    std::unique_ptr<Handles> m_handles;
    // Progress reports from the worker thread go to the creating thread.
    ProgressRelay m_progress;
    FtpEndpoint m_endpoint;
    bool m_passive = true;
    int m_stepTimeoutSeconds = 15;
    std::shared_ptr<ProtocolLog> m_protocolLog;

    std::atomic<bool> m_aborted{false};
};

} // namespace vl
