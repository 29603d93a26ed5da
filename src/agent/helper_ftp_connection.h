#pragma once

#include "helper_link.h"
#include "helper_messages.h"

#include "transfer/ftp_connection.h"

namespace vl {

// The agent's FTP connection: every call goes to a transfer helper process of its own, which makes it
// on the main program's FTP client and hands back its result as it is; the helper keeps the control
// connection between calls and writes the downloaded files itself. Progress notes come back while a
// transfer runs. abort() ends the helper, and with it both connections. A helper that cannot start
// fails the call as a local failure, one that ends as a broken connection, one that hangs as a
// timeout: the engine's retries and reconnects then start a new helper.
class HelperFtpConnection final : public FtpConnection {
public:
    explicit HelperFtpConnection(const QString& helperProgram);
    ~HelperFtpConnection() override;

    HelperLink& link() { return m_link; }

    bool ready() const override;
    void setEndpoint(const FtpEndpoint& endpoint) override { m_settings.endpoint = endpoint; }
    void setPassive(bool passive) override { m_settings.passive = passive; }
    void setStepTimeoutSeconds(int seconds) override { m_settings.stepTimeoutSeconds = seconds; }
    void setProgressHandler(std::function<void(qint64 count)> handler) override { m_onProgress = std::move(handler); }
    void setProtocolLog(std::shared_ptr<ProtocolLog> log) override { m_protocolLog = std::move(log); }

    FtpResult connectAndLogin() override;
    FtpResult changeDir(const QString& remoteDir) override;
    FtpResult setTypeBinary() override;
    FtpResult makeDir(const QString& remoteDir) override;
    FtpResult store(const QString& localPath, const QString& remoteDir, const QString& remoteName) override;
    FtpResult retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                       qint64 expectedSize = -1) override;
    FtpResult retrieveFromOffset(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                                 qint64 expectedSize = -1) override;
    FtpResult size(const QString& remoteDir, const QString& remoteName) override;
    FtpResult listNames(const QString& remoteDir, QStringList& names) override;
    FtpResult quit() override;

    void abort() override;
    void clearAbort() override { m_aborted = false; }
    bool abortRequested() const override { return m_aborted; }
    bool isConnected() const override { return m_connected; }

private:
    using Operation = helper_messages::FtpOperation;
    FtpResult perform(Operation operation, const QString& remoteDir = {}, const QString& remoteName = {},
                      const QString& localPath = {}, qint64 expectedSize = -1, QStringList* names = nullptr);

    HelperLink m_link;
    helper_messages::FtpRequest m_settings;  // the connection's settings; each call adds its own fields
    std::function<void(qint64)> m_onProgress;
    std::shared_ptr<ProtocolLog> m_protocolLog;
    std::atomic_bool m_aborted{false};
    bool m_connected = false;
};

} // namespace vl
