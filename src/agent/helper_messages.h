#pragma once

#include "service/http_channel.h"
#include "transfer/ftp_connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl::helper_messages {

// What the agent asks its transfer helper and what the helper answers, one message per frame
// (HelperProcess). Both sides are built together, so the messages carry no version.

enum class Kind : quint8 {
    HttpRequest = 1,  // agent -> helper
    FtpRequest,       // agent -> helper
    Alive,            // helper -> agent, every second while a request runs
    Progress,         // helper -> agent: bytes of the current file so far
    HttpAnswer,       // helper -> agent: the request's end
    FtpAnswer,        // helper -> agent: the request's end
};

enum class FtpOperation : quint8 {
    ConnectAndLogin,
    ChangeDir,
    SetTypeBinary,
    MakeDir,
    Store,
    Retrieve,
    RetrieveFromOffset,
    Size,
    ListNames,
    Quit,
};

// One FtpConnection call with the connection's settings at the time (the helper applies them first).
struct FtpRequest {
    FtpEndpoint endpoint;
    bool passive = true;
    int stepTimeoutSeconds = 15;
    QString protocolLogPath;  // empty: the protocol log is off
    FtpOperation operation = FtpOperation::ConnectAndLogin;
    QString remoteDir;
    QString remoteName;
    QString localPath;
    qint64 expectedSize = -1;
};

struct FtpAnswer {
    FtpResult result;
    QStringList names;       // ListNames only
    bool connected = false;  // the control connection is still open
};

// The kind of a message; nothing for one that is empty or of no known kind.
std::optional<Kind> kindOf(const QByteArray& message);

QByteArray encode(const HttpRequest& request);
QByteArray encode(const FtpRequest& request);
QByteArray encode(const HttpResult& answer);
QByteArray encode(const FtpAnswer& answer);
QByteArray alive();
QByteArray progress(qint64 count);

// Each false when the message is not of that kind or is cut short.
bool decode(const QByteArray& message, HttpRequest& request);
bool decode(const QByteArray& message, FtpRequest& request);
bool decode(const QByteArray& message, HttpResult& answer);
bool decode(const QByteArray& message, FtpAnswer& answer);
bool decodeProgress(const QByteArray& message, qint64& count);

} // namespace vl::helper_messages
