#include "transfer_helper.h"

#include "helper_messages.h"

#include "platform/helper_process.h"
#include "service/http_client.h"

#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace vl {

namespace {

constexpr int kAliveIntervalMs = 1000;
constexpr size_t kReadChunk = 64 * 1024;

} // namespace

TransferHelper::TransferHelper(int input, int output) : m_input(input), m_output(output)
{
    m_ftp.setProgressHandler([this](qint64 count) { write(helper_messages::progress(count)); });
}

int TransferHelper::serve()
{
    QByteArray buffer;
    for (;;) {
        QByteArray request;
        const int taken = HelperProcess::takeFrame(buffer, request);
        if (taken < 0) return 1;
        if (taken > 0) {
            if (!write(answer(request))) return 1;
            continue;
        }
        char chunk[kReadChunk];
        const ssize_t n = ::read(m_input, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;  // the agent closed our input: nothing more to do
        buffer.append(chunk, n);
    }
}

QByteArray TransferHelper::answer(const QByteArray& request)
{
    // The alive notes come from the wait's own event loop: they stop when this thread is stuck.
    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, [this] { write(helper_messages::alive()); });
    alive.start(kAliveIntervalMs);

    HttpRequest http;
    if (helper_messages::decode(request, http)) {
        return helper_messages::encode(HttpClient::sendNow(http, m_abortHttp));
    }
    helper_messages::FtpRequest ftp;
    if (helper_messages::decode(request, ftp)) return answerFtp(ftp);
    HttpResult unknown;
    unknown.errorText = QStringLiteral("The transfer helper got a request it does not know");
    return helper_messages::encode(unknown);
}

QByteArray TransferHelper::answerFtp(const helper_messages::FtpRequest& r)
{
    using Operation = helper_messages::FtpOperation;
    m_ftp.setEndpoint(r.endpoint);
    m_ftp.setPassive(r.passive);
    m_ftp.setStepTimeoutSeconds(r.stepTimeoutSeconds);
    if (r.protocolLogPath != m_protocolLog->path()) m_protocolLog->open(r.protocolLogPath);
    m_ftp.setProtocolLog(r.protocolLogPath.isEmpty() ? nullptr : m_protocolLog);

    helper_messages::FtpAnswer a;
    switch (r.operation) {
    case Operation::ConnectAndLogin: a.result = m_ftp.connectAndLogin(); break;
    case Operation::ChangeDir: a.result = m_ftp.changeDir(r.remoteDir); break;
    case Operation::SetTypeBinary: a.result = m_ftp.setTypeBinary(); break;
    case Operation::MakeDir: a.result = m_ftp.makeDir(r.remoteDir); break;
    case Operation::Store: a.result = m_ftp.store(r.localPath, r.remoteDir, r.remoteName); break;
    case Operation::Retrieve: a.result = m_ftp.retrieve(r.remoteDir, r.remoteName, r.localPath, r.expectedSize); break;
    case Operation::RetrieveFromOffset:
        a.result = m_ftp.retrieveFromOffset(r.remoteDir, r.remoteName, r.localPath, r.expectedSize);
        break;
    case Operation::Size: a.result = m_ftp.size(r.remoteDir, r.remoteName); break;
    case Operation::ListNames: a.result = m_ftp.listNames(r.remoteDir, a.names); break;
    case Operation::Quit: a.result = m_ftp.quit(); break;
    }
    // The look at the socket waits a moment on a live connection; the engine asks after a login and
    // after a failure only. After any other step that succeeded the connection is as it was left.
    const bool probe = r.operation == Operation::ConnectAndLogin || !a.result.ok;
    a.connected = probe ? m_ftp.isConnected() : m_ftp.connectionKept();
    return helper_messages::encode(a);
}

bool TransferHelper::write(const QByteArray& message)
{
    if (m_agentGone) return false;
    if (HelperProcess::sendFrame(m_output, message)) return true;
    // Nobody is left to take the result: what runs ends now.
    m_agentGone = true;
    m_abortHttp = true;
    m_ftp.abort();
    return false;
}

} // namespace vl
