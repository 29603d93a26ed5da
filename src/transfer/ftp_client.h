#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace vl {

// Far beyond any folder of the service, and a bound on what a listing may make the program hold.
inline constexpr int kMaxListedNames = 1'000'000;
inline constexpr qsizetype kMaxListingBytes = 4 * 1024 * 1024;

// Where and as whom an FTP session logs in. `host` may carry a ":port" suffix (default 21).
struct FtpEndpoint {
    QString host;
    QString user;
    QString password;
    QString account;  // sent with ACCT when the server answers PASS with 332
};

// One FTP control connection over libcurl, reused across calls. Every call is synchronous (it runs
// through blocking_call, so a Qt event loop keeps running meanwhile) and reports success; the error
// text of the last failure and the code of the last reply stay readable afterwards. Remote folders
// are absolute ("/a/b"). Credentials are handed to libcurl as options, never inside a URL, so no
// error text can carry them.
class FtpClient final {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // False when libcurl could not give the client its handles; every call then fails.
    bool ready() const;

    void setEndpoint(const FtpEndpoint& endpoint);
    // Passive (PASV) by default; active mode opens the data connection from the server.
    void setPassive(bool passive) { m_passive = passive; }
    // A call fails when it has made no progress for this long.
    void setStepTimeoutSeconds(int seconds) { m_stepTimeoutSeconds = seconds; }
    // Bytes of the current file done so far (for a resumed download including what was on disk).
    // Delivered on the thread that created the client, coalesced, at most once per change.
    void setProgressHandler(std::function<void(qint64 count)> handler) { m_onProgress = std::move(handler); }

    bool connectAndLogin();
    bool changeDir(const QString& remoteDir);
    // TYPE I, sent only when the session is not known to be in binary mode already.
    bool setTypeBinary();
    bool makeDir(const QString& remoteDir);
    // STOR, then SIZE on the same request to confirm the server holds every byte (a cut data
    // connection can still end with "226"); a server without SIZE is taken at its word.
    bool store(const QString& localPath, const QString& remoteDir, const QString& remoteName);
    // With `expectedSize` (the server's SIZE) the local file must end at exactly that many bytes:
    // data past it stops the transfer as it arrives, and a transfer that ends short fails.
    bool retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                  qint64 expectedSize = -1);
    // REST with the local file's length when it is above 0, then RETR appending to the local file.
    bool retrieveFromOffset(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                            qint64 expectedSize = -1);
    // SIZE, and MDTM where the server answers it; the answers are `sizeResult()` and `modifiedResult()`.
    bool size(const QString& remoteDir, const QString& remoteName);
    // The entry names of a folder (NLST), appended to `names` in the server's order. A listing of
    // more names than the limit, of more bytes than kMaxListingBytes, or with a line longer than any
    // name fails, adds nothing and sets listingOverLimit().
    bool listNames(const QString& remoteDir, QStringList& names);
    void setListingLimit(int names) { m_maxListedNames = names; }
    bool listingOverLimit() const { return m_listingOverLimit; }
    bool quit();

    // Closes the data and control connections at once; callable from any thread while a call waits.
    // Stays in force until clearAbort().
    void abort();
    void clearAbort() { m_aborted = false; }
    // Whether abort() was called (by the caller, or because the program is closing) and not cleared.
    bool abortRequested() const { return m_aborted; }

    qint64 sizeResult() const { return m_sizeResult; }
    // Seconds since 1970 (UTC) of the file's MDTM; -1 when the server did not say.
    qint64 modifiedResult() const { return m_modifiedResult; }
    QString lastError() const { return m_lastError; }
    int lastReplyCode() const { return m_lastReplyCode; }
    // Whether the control connection of the last call is still open (no liveness command is sent).
    bool isConnected() const;

private:
    struct Request;
    class Curl;

    bool perform(Request& request);
    void configure(Request& request);
    void drive(Request& request);
    bool noteTransferred(Request& request, qint64 transferred);
    QString urlFor(const QString& remoteDir, const QString& remoteName = QString()) const;
    QString sessionUrl() const;
    // False when the SIZE answer among `replies` differs from `expected`; no answer passes.
    bool confirmStoredSize(const QByteArrayList& replies, qint64 expected, const QString& remoteName);
    // RETR into a new local file, or appended after what it holds (REST at its size) when resuming.
    bool download(const QString& remoteDir, const QString& remoteName, const QString& localPath, bool resume,
                  qint64 expectedSize);
    void deliverProgress(quint64 generation);

    std::unique_ptr<Curl> m_curl;
    // Progress reports from the worker thread are queued to this object, in the creating thread.
    std::unique_ptr<QObject> m_progressContext = std::make_unique<QObject>();
    FtpEndpoint m_endpoint;
    bool m_passive = true;
    int m_stepTimeoutSeconds = 15;
    int m_maxListedNames = kMaxListedNames;
    std::function<void(qint64)> m_onProgress;

    std::atomic<bool> m_aborted{false};
    std::atomic<qint64> m_progressCount{0};
    std::atomic<bool> m_progressPosted{false};
    std::atomic<quint64> m_generation{0};
    qint64 m_progressDelivered = 0;

    qint64 m_sizeResult = -1;
    qint64 m_modifiedResult = -1;
    bool m_listingOverLimit = false;
    QString m_lastError;
    int m_lastReplyCode = 0;
    QString m_currentDir;
    bool m_binarySession = false;  // TYPE I is in force on the current connection
};

} // namespace vl
