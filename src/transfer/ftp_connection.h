#pragma once

#include "ftp_result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vl {

class DataTurn;
class ProtocolLog;

// Where and as whom an FTP session logs in. `host` may carry a ":port" suffix (default 21).
struct FtpEndpoint {
    QString host;
    QString user;
    QString password;
    QString account;  // sent with ACCT when the server answers PASS with 332
};

// The FTP operations the engine and the helpers use, over one control connection kept between calls.
// FtpClient carries them out in this process; the agent hands them to its transfer helper process, so
// that it never loads the FTP library while it waits. Every call is synchronous (the caller's events
// keep flowing while it waits) and answers one FtpResult: success, the last reply code, the failure's
// text and kind. Remote folders are absolute ("/a/b").
class FtpConnection {
public:
    virtual ~FtpConnection() = default;

    // False when the connection cannot work at all; every call then fails.
    virtual bool ready() const = 0;

    virtual void setEndpoint(const FtpEndpoint& endpoint) = 0;
    // Passive (PASV) by default; active mode opens the data connection from the server.
    virtual void setPassive(bool passive) = 0;
    // A call fails when it has made no progress for this long.
    virtual void setStepTimeoutSeconds(int seconds) = 0;
    // Bytes of the current file done so far (for a resumed download including what was on disk).
    // Delivered on the thread that created the connection, coalesced, at most once per change.
    virtual void setProgressHandler(std::function<void(qint64 count)> handler) = 0;
    virtual void setProtocolLog(std::shared_ptr<ProtocolLog> log) = 0;
    // The turns a folder upload's connections take at sending file data; none when null.
    virtual void setDataTurn(std::shared_ptr<DataTurn> turn) { Q_UNUSED(turn); }

    virtual FtpResult connectAndLogin() = 0;
    virtual FtpResult changeDir(const QString& remoteDir) = 0;
    // Binary mode for the transfers to come.
    virtual FtpResult setTypeBinary() = 0;
    virtual FtpResult makeDir(const QString& remoteDir) = 0;
    // STOR, then SIZE to confirm the server holds every byte; a server without SIZE is taken at its word.
    virtual FtpResult store(const QString& localPath, const QString& remoteDir, const QString& remoteName) = 0;
    // STOR alone, for a caller that confirms many files at once with listSizes().
    virtual FtpResult storeUnconfirmed(const QString& localPath, const QString& remoteDir, const QString& remoteName)
    {
        return store(localPath, remoteDir, remoteName);
    }
    // The sizes of a folder's files as the server lists them (MLSD), by name; a server that cannot
    // list them refuses (FtpFailure::Refused).
    virtual FtpResult listSizes(const QString& remoteDir, QHash<QString, qint64>& sizes)
    {
        Q_UNUSED(remoteDir);
        Q_UNUSED(sizes);
        return FtpResult::failure(FtpFailure::Refused, QStringLiteral("Sizes cannot be listed here"));
    }
    // With `expectedSize` (the server's SIZE) the local file must end at exactly that many bytes:
    // data past it stops the transfer as it arrives (`overLimit`), and a transfer that ends short fails.
    virtual FtpResult retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                               qint64 expectedSize = -1) = 0;
    // REST with the local file's length when it is above 0, then RETR appending to the local file.
    virtual FtpResult retrieveFromOffset(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                                         qint64 expectedSize = -1) = 0;
    // SIZE, and MDTM where the server answers it: the result's `size` and `modified`.
    virtual FtpResult size(const QString& remoteDir, const QString& remoteName) = 0;
    // The entry names of a folder (NLST), appended to `names` in the server's order; a listing past the
    // connection's bounds fails with `overLimit` and adds nothing.
    virtual FtpResult listNames(const QString& remoteDir, QStringList& names) = 0;
    virtual FtpResult quit() = 0;

    // Closes the data and control connections at once; callable from any thread while a call waits.
    // Stays in force until clearAbort().
    virtual void abort() = 0;
    virtual void clearAbort() = 0;
    // Whether abort() was called (by the caller, or because the program is closing) and not cleared.
    virtual bool abortRequested() const = 0;

    // Whether the control connection of the last call is still open. After a login, the login's own
    // check answers; after any other call, a look at the socket (no command is sent).
    virtual bool isConnected() const = 0;
};

// Makes a new, unconnected FTP connection of the program's kind.
using FtpConnectionFactory = std::function<std::unique_ptr<FtpConnection>()>;

} // namespace vl
