/*
 * Admits one request at a time and hands it to the derived class's send.
 */
#include "http_channel.h"

namespace vl {

HttpChannel::HttpChannel(QString name) : m_name(std::move(name)) {}

HttpChannel::~HttpChannel() = default;

HttpResult HttpChannel::post(const QString& url, const QByteArray& body)
{
    return run({url, body, false});
}

HttpResult HttpChannel::get(const QString& url)
{
    return run({url, {}, true});
}

HttpResult HttpChannel::run(const HttpRequest& request)
{
    bool idle = false;
    // Test and set are one atomic step, so two threads cannot both get in.
    if (!m_busy.compare_exchange_strong(idle, true)) {
        HttpResult busy;
        busy.errorText = QStringLiteral("HTTP component ") + m_name + QStringLiteral(" is busy");
        return busy;
    }
    struct BusyUntilReturn {
        std::atomic_bool& busy;
        ~BusyUntilReturn() { busy.store(false); }
    } busyUntilReturn{m_busy};

    // Reset only after admission, so a rejected call cannot cancel an abort meant for the running
    // request.
    m_abort.store(false);
    return send(request, m_abort, [this] { m_busy.store(false); });
}

} // namespace vl
