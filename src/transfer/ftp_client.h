#pragma once

#include "curl_ftp_session.h"
#include "ftp_result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vl {

class ProtocolLog;

// Far beyond any folder of the service, and a bound on what a listing may make the program hold.
inline constexpr int kMaxListedNames = 1'000'000;
inline constexpr qsizetype kMaxListingBytes = 4 * 1024 * 1024;

// The FTP operations the engine and the helpers use, over one control connection that libcurl keeps
// between calls (CurlFtpSession). Every call is synchronous (the caller's events keep flowing while
// it waits) and answers one FtpResult: success, the last reply code, the failure's text and kind.
// Remote folders are absolute ("/a/b"). Credentials are handed to libcurl as options, never inside a
// URL, so no error text can carry them.
class FtpClient final {
public:
    FtpClient() = default;
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // False when libcurl could not give the client its handles; every call then fails.
    bool ready() const { return m_session.ready(); }

    void setEndpoint(const FtpEndpoint& endpoint) { m_session.setEndpoint(endpoint); }
    // Passive (PASV) by default; active mode opens the data connection from the server.
    void setPassive(bool passive) { m_session.setPassive(passive); }
    // A call fails when it has made no progress for this long.
    void setStepTimeoutSeconds(int seconds) { m_session.setStepTimeoutSeconds(seconds); }
    // Bytes of the current file done so far (for a resumed download including what was on disk).
    // Delivered on the thread that created the client, coalesced, at most once per change.
    void setProgressHandler(std::function<void(qint64 count)> handler) { m_session.setProgressHandler(std::move(handler)); }
    void setProtocolLog(std::shared_ptr<ProtocolLog> log) { m_session.setProtocolLog(std::move(log)); }

    FtpResult connectAndLogin();
    FtpResult changeDir(const QString& remoteDir);
    // Binary mode for the transfers to come. libcurl sends TYPE I itself right before a transfer
    // whenever the connection is not in binary mode yet (a new connection, after a listing), so the
    // type goes once per connection instead of once more from us.
    FtpResult setTypeBinary();
    FtpResult makeDir(const QString& remoteDir);
    // STOR, then SIZE on the same request to confirm the server holds every byte (a cut data
    // connection can still end with "226"); a server without SIZE is taken at its word.
    FtpResult store(const QString& localPath, const QString& remoteDir, const QString& remoteName);
    // With `expectedSize` (the server's SIZE) the local file must end at exactly that many bytes:
    // data past it stops the transfer as it arrives (`overLimit`), and a transfer that ends short fails.
    FtpResult retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                       qint64 expectedSize = -1);
    // REST with the local file's length when it is above 0, then RETR appending to the local file.
    FtpResult retrieveFromOffset(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                                 qint64 expectedSize = -1);
    // SIZE, and MDTM where the server answers it: the result's `size` and `modified`.
    FtpResult size(const QString& remoteDir, const QString& remoteName);
    // The entry names of a folder (NLST), appended to `names` in the server's order. A listing of
    // more names than the limit, of more bytes than kMaxListingBytes, or with a line longer than any
    // name fails with `overLimit` and adds nothing.
    FtpResult listNames(const QString& remoteDir, QStringList& names);
    void setListingLimit(int names) { m_maxListedNames = names; }
    FtpResult quit();

    // Closes the data and control connections at once; callable from any thread while a call waits.
    // Stays in force until clearAbort().
    void abort() { m_session.abort(); }
    void clearAbort() { m_session.clearAbort(); }
    // Whether abort() was called (by the caller, or because the program is closing) and not cleared.
    bool abortRequested() const { return m_session.abortRequested(); }

    // Whether the control connection of the last call is still open (no liveness command is sent).
    bool isConnected() const { return m_session.isConnected(); }

private:
    // The request's outcome, with a refusal found before any request (a bad host) in its place.
    FtpResult perform(FtpRequest& request);
    QString urlFor(const QString& remoteDir, const QString& remoteName = QString()) const;
    QString sessionUrl() const;
    // RETR into a new local file, or appended after what it holds (REST at its size) when resuming.
    FtpResult download(const QString& remoteDir, const QString& remoteName, const QString& localPath, bool resume,
                       qint64 expectedSize);
    FtpResult localFailure(const QString& text) const;

    CurlFtpSession m_session;
    int m_maxListedNames = kMaxListedNames;
    QString m_currentDir;
};

} // namespace vl
