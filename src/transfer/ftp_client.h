#pragma once

#include "curl_ftp_session.h"
#include "ftp_connection.h"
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

// The FTP connection in this process, on libcurl: one control connection that libcurl keeps between
// calls (CurlFtpSession). Credentials are handed to libcurl as options, never inside a URL, so no
// error text can carry them.
class FtpClient final : public FtpConnection {
public:
    FtpClient() = default;
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // False when libcurl could not give the client its handles.
    bool ready() const override { return m_session.ready(); }

    void setEndpoint(const FtpEndpoint& endpoint) override { m_session.setEndpoint(endpoint); }
    void setPassive(bool passive) override { m_session.setPassive(passive); }
    void setStepTimeoutSeconds(int seconds) override { m_session.setStepTimeoutSeconds(seconds); }
    void setProgressHandler(std::function<void(qint64 count)> handler) override
    {
        m_session.setProgressHandler(std::move(handler));
    }
    void setProtocolLog(std::shared_ptr<ProtocolLog> log) override { m_session.setProtocolLog(std::move(log)); }
    void setDataTurn(std::shared_ptr<DataTurn> turn) override { m_dataTurn = std::move(turn); }

    FtpResult connectAndLogin() override;
    FtpResult changeDir(const QString& remoteDir) override;
    // libcurl sends TYPE I itself right before a transfer whenever the connection is not in binary
    // mode yet (a new connection, after a listing), so the type goes once per connection instead of
    // once more from us.
    FtpResult setTypeBinary() override;
    FtpResult makeDir(const QString& remoteDir) override;
    FtpResult store(const QString& localPath, const QString& remoteDir, const QString& remoteName) override;
    FtpResult storeUnconfirmed(const QString& localPath, const QString& remoteDir, const QString& remoteName) override;
    // Within the listing bounds of listNames().
    FtpResult listSizes(const QString& remoteDir, QHash<QString, qint64>& sizes) override;
    FtpResult retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                       qint64 expectedSize = -1) override;
    FtpResult retrieveFromOffset(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                                 qint64 expectedSize = -1) override;
    FtpResult size(const QString& remoteDir, const QString& remoteName) override;
    // More names than the limit, more bytes than kMaxListingBytes or a line longer than any name is
    // past the bounds.
    FtpResult listNames(const QString& remoteDir, QStringList& names) override;
    void setListingLimit(int names) { m_maxListedNames = names; }
    FtpResult quit() override;

    void abort() override { m_session.abort(); }
    void clearAbort() override { m_session.clearAbort(); }
    bool abortRequested() const override { return m_session.abortRequested(); }
    bool isConnected() const override;
    // Whether the last request left its connection open, without isConnected()'s wait for a kick.
    bool connectionKept() const { return m_session.connectionKept(); }

private:
    // The request's outcome, with a refusal found before any request (a bad host) in its place.
    FtpResult perform(FtpRequest& request);
    QString urlFor(const QString& remoteDir, const QString& remoteName = QString()) const;
    QString sessionUrl() const;
    // RETR into a new local file, or appended after what it holds (REST at its size) when resuming.
    FtpResult download(const QString& remoteDir, const QString& remoteName, const QString& localPath, bool resume,
                       qint64 expectedSize);
    FtpResult localFailure(const QString& text) const;
    // With `confirm`, SIZE follows STOR on the same request and a short file fails the call.
    FtpResult storeFile(const QString& localPath, const QString& remoteDir, const QString& remoteName, bool confirm);
    // A listing (NLST, or `command` such as MLSD) within the bounds, its lines into `lines`.
    FtpResult listLines(const QString& remoteDir, const QByteArray& command, QList<QByteArray>& lines);

    CurlFtpSession m_session;
    std::shared_ptr<DataTurn> m_dataTurn;
    int m_maxListedNames = kMaxListedNames;
    QString m_currentDir;
    bool m_loginChecked = false;  // the last request was a login, whose NOOP showed the session open
};

// The FtpConnectionFactory of a program whose transfers run in its own process.
std::unique_ptr<FtpConnection> makeFtpClient();

} // namespace vl
