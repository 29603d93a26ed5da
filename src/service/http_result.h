#pragma once

#include <QByteArray>
#include <QString>

namespace vl {

// What one HTTP post came back with. `ok` is false when the post failed with an error: no
// connection, name not resolved, busy client, timeout, or an HTTP status above 399 other than 401
// and 407. For a failed status the error text is the reason phrase.
struct HttpResult {
    bool ok = false;
    QByteArray body;
    int statusCode = 0;
    QString reasonPhrase;
    QString errorText;
    // Ended by an abort (the program is closing), not by the peer: nothing to report to the user.
    bool aborted = false;
};

} // namespace vl
