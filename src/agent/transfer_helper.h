#pragma once

#include "base/protocol_log.h"
#include "transfer/ftp_client.h"

#include <QByteArray>

#include <atomic>
#include <memory>

namespace vl {

namespace helper_messages {
struct FtpRequest;
}

// The agent's transfer helper: carries the agent's service requests and FTP calls in a process of its
// own, so that the agent never loads libcurl and the libraries it brings while it waits between
// checks. Reads one request at a time from its input, answers on its output, says it is alive every
// second while a request runs and sends progress notes while a transfer runs. Ends when its input
// ends; an answer that cannot be written any more (the agent is gone) aborts what runs.
class TransferHelper final {
public:
    TransferHelper(int input, int output);

    // Serves requests until the input ends; the exit code.
    int serve();

private:
    QByteArray answer(const QByteArray& request);
    QByteArray answerFtp(const helper_messages::FtpRequest& request);
    bool write(const QByteArray& message);

    int m_input;
    int m_output;
    bool m_agentGone = false;
    std::atomic_bool m_abortHttp{false};  // set once the agent is gone
    FtpClient m_ftp;
    std::shared_ptr<ProtocolLog> m_protocolLog = std::make_shared<ProtocolLog>();
};

} // namespace vl
