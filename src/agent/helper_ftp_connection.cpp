/*
 * Carries out each FTP call by packing it with the stored connection settings into one request,
 * sending that over the helper link and unpacking the answer. The public operations are thin
 * wrappers around perform(), which also keeps the connected flag up to date. Once the abort flag
 * is set, perform() fails without reaching the helper until clearAbort() is called.
 */
#include "helper_ftp_connection.h"

#include "base/protocol_log.h"

#include <QFileInfo>

namespace vl {

namespace {

const QString kAborted = QStringLiteral("Operation aborted by the user");

// Covers the outcomes that brought no answer. Ended has no case of its own and becomes a
// connection failure through the default.
FtpFailure failureOf(HelperLink::Outcome outcome)
{
    switch (outcome) {
    case HelperLink::Outcome::Aborted: return FtpFailure::Aborted;
    case HelperLink::Outcome::NotStarted: return FtpFailure::LocalFile;
    case HelperLink::Outcome::Silent: return FtpFailure::TimedOut;
    default: return FtpFailure::Connection;
    }
}

} // namespace

HelperFtpConnection::HelperFtpConnection(const QString& helperProgram) : m_link(helperProgram) {}

HelperFtpConnection::~HelperFtpConnection() = default;

// Looks only at the program file; no helper is started for this.
bool HelperFtpConnection::ready() const
{
    const QFileInfo program(m_link.program());
    return program.isFile() && program.isExecutable();
}

FtpResult HelperFtpConnection::perform(Operation operation, const QString& remoteDir, const QString& remoteName,
                                       const QString& localPath, qint64 expectedSize, QStringList* names)
{
    // The link forgets an earlier kill when a new call begins, so without this check an abort made
    // between two calls would be lost and a new helper started.
    if (m_aborted) return FtpResult::failure(FtpFailure::Aborted, kAborted);
    // Works on a copy, so that one call's names and paths do not linger in the settings for the
    // next.
    helper_messages::FtpRequest request = m_settings;
    // The helper is another process and cannot share the log object, so it is given the path
    // instead.
    request.protocolLogPath = m_protocolLog ? m_protocolLog->path() : QString();
    request.operation = operation;
    request.remoteDir = remoteDir;
    request.remoteName = remoteName;
    request.localPath = localPath;
    request.expectedSize = expectedSize;

    // No abort flag is passed: abort() kills the helper through the link, and the call then ends
    // as Aborted.
    const HelperLink::Reply reply = m_link.call(helper_messages::encode(request), nullptr, m_onProgress);
    helper_messages::FtpAnswer answer;
    // An FTP operation that failed still counts as answered; its own result is returned unchanged.
    if (reply.outcome == HelperLink::Outcome::Answered && helper_messages::decode(reply.answer, answer)) {
        m_connected = answer.connected;
        // Appends, so names already in the caller's list stay.
        if (names) *names << answer.names;
        return answer.result;
    }
    m_connected = false;
    if (reply.outcome == HelperLink::Outcome::Answered)
        return FtpResult::failure(FtpFailure::Connection,
                                  QStringLiteral("The transfer helper's answer cannot be read"));
    // Closing the program aborts the call like the Abort button does.
    if (reply.outcome == HelperLink::Outcome::Aborted) {
        // The closing program ends the call without going through abort(), so the flag is set here
        // too and later calls are refused at once.
        m_aborted = true;
        return FtpResult::failure(FtpFailure::Aborted, kAborted);
    }
    return FtpResult::failure(failureOf(reply.outcome), reply.failure);
}

FtpResult HelperFtpConnection::connectAndLogin() { return perform(Operation::ConnectAndLogin); }

FtpResult HelperFtpConnection::changeDir(const QString& remoteDir) { return perform(Operation::ChangeDir, remoteDir); }

FtpResult HelperFtpConnection::setTypeBinary() { return perform(Operation::SetTypeBinary); }

FtpResult HelperFtpConnection::makeDir(const QString& remoteDir) { return perform(Operation::MakeDir, remoteDir); }

FtpResult HelperFtpConnection::store(const QString& localPath, const QString& remoteDir, const QString& remoteName)
{
    // perform() takes the remote folder and name before the local path, the reverse of this
    // method's order.
    return perform(Operation::Store, remoteDir, remoteName, localPath);
}

FtpResult HelperFtpConnection::retrieve(const QString& remoteDir, const QString& remoteName, const QString& localPath,
                                        qint64 expectedSize)
{
    return perform(Operation::Retrieve, remoteDir, remoteName, localPath, expectedSize);
}

FtpResult HelperFtpConnection::retrieveFromOffset(const QString& remoteDir, const QString& remoteName,
                                                  const QString& localPath, qint64 expectedSize)
{
    return perform(Operation::RetrieveFromOffset, remoteDir, remoteName, localPath, expectedSize);
}

FtpResult HelperFtpConnection::size(const QString& remoteDir, const QString& remoteName)
{
    return perform(Operation::Size, remoteDir, remoteName);
}

FtpResult HelperFtpConnection::listNames(const QString& remoteDir, QStringList& names)
{
    return perform(Operation::ListNames, remoteDir, {}, {}, -1, &names);
}

FtpResult HelperFtpConnection::quit()
{
    // Nothing to close when the helper holds no connection (or is gone).
    if (!m_link.running()) return FtpResult::success();
    // The helper is stopped whatever Quit returned. A later call starts a new one, which holds no
    // connection yet.
    const FtpResult result = perform(Operation::Quit);
    m_link.stop();
    return result;
}

void HelperFtpConnection::abort()
{
    // The flag is set before the kill, so that a call beginning right after the kill is refused
    // instead of starting a new helper.
    m_aborted = true;
    m_link.kill();
}

} // namespace vl
