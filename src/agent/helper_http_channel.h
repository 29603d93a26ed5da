#pragma once

#include "helper_link.h"

#include "service/http_channel.h"

#include <QTimer>

namespace vl {

// The agent's HTTP channel: each request goes to the transfer helper process, which sends it with the
// main program's HTTP client and hands back its result as it is. The helper stays for the requests
// that follow (a check sends several) and ends once none has come for `lingerMs`. A helper that
// cannot start, ends or hangs fails the request with a text of its own; an abort ends the helper.
class HelperHttpChannel final : public HttpChannel {
public:
    explicit HelperHttpChannel(const QString& helperProgram, QString name = QStringLiteral("HttpCli1"));
    ~HelperHttpChannel() override;

    HelperLink& link() { return m_link; }
    int lingerMs = 5000;

protected:
    HttpResult send(const HttpRequest& request, const std::atomic_bool& abort,
                    const std::function<void()>& transferEnded) override;

private:
    HelperLink m_link;
    QTimer m_linger;
};

} // namespace vl
