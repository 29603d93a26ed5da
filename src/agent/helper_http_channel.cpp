/*
 * Passes each HTTP request to the helper over the link and turns the link's outcome into an
 * HttpResult. Each finished request restarts a single-shot timer that stops the helper once it is
 * idle; the next request starts a new one.
 */
#include "helper_http_channel.h"

#include "helper_messages.h"

#include <QThread>

namespace vl {

HelperHttpChannel::HelperHttpChannel(const QString& helperProgram, QString name)
    : HttpChannel(std::move(name)), m_link(helperProgram)
{
    m_linger.setSingleShot(true);
    QObject::connect(&m_linger, &QTimer::timeout, [this] {
        // The timer can fire while a later request is waiting for its answer; that helper must be
        // left running.
        if (!busy()) m_link.stop();
    });
}

HelperHttpChannel::~HelperHttpChannel() = default;

HttpResult HelperHttpChannel::send(const HttpRequest& request, const std::atomic_bool& abort,
                                   const std::function<void()>& transferEnded)
{
    const HelperLink::Reply reply = m_link.call(helper_messages::encode(request), &abort, {}, transferEnded);
    // A QTimer may only be started from the thread it belongs to.
    if (QThread::currentThread() == m_linger.thread()) m_linger.start(lingerMs);

    HttpResult result;
    switch (reply.outcome) {
    case HelperLink::Outcome::Answered:
        if (!helper_messages::decode(reply.answer, result)) {
            // A failed decode may have filled some fields already, so the error starts from a
            // fresh result.
            result = HttpResult();
            result.errorText = QStringLiteral("The transfer helper's answer cannot be read");
        }
        break;
    case HelperLink::Outcome::Aborted:
        result.aborted = true;
        result.errorText = QStringLiteral("The request was aborted.");
        break;
    default:
        result.errorText = reply.failure;
        break;
    }
    return result;
}

} // namespace vl
