#pragma once

#include <QString>

namespace vl {

// Why an FTP call failed, as far as what to do next depends on it.
enum class FtpFailure {
    None,        // the call succeeded
    Connection,  // the connection could not be made, was cut or the server closed it
    Refused,     // the server answered, and said no (a 4xx/5xx reply, a short file, a listing too long)
    LocalFile,   // a local file could not be opened, read or written: the server is not to blame
    Aborted,     // the caller (or the closing program) aborted the call
    TimedOut,    // no progress within the step timeout
};

// The outcome of one FTP call: success, the code of the server's last reply (0 when none came), the
// failure's text (empty on success) and its kind.
struct FtpResult {
    bool ok = false;
    int replyCode = 0;
    QString text;
    FtpFailure kind = FtpFailure::None;
    qint64 size = -1;       // a SIZE call's answer
    qint64 modified = -1;   // a SIZE call's MDTM in seconds since 1970 (UTC); -1 when the server did not say
    bool overLimit = false; // the server sent more than the client takes (a listing, a download)

    static FtpResult success(int replyCode = 0)
    {
        FtpResult result;
        result.ok = true;
        result.replyCode = replyCode;
        return result;
    }
    static FtpResult failure(FtpFailure kind, const QString& text, int replyCode = 0)
    {
        FtpResult result;
        result.replyCode = replyCode;
        result.text = text;
        result.kind = kind;
        return result;
    }
    // An upload the server answered with success yet holds fewer (or more) bytes of than were sent:
    // the data connection lost some on the way, so it is sent again like one cut off.
    static FtpResult heldShort(qint64 held, qint64 sent, const QString& name)
    {
        return failure(FtpFailure::Connection,
            QStringLiteral("The server holds %1 of %2 bytes of \"%3\"").arg(held).arg(sent).arg(name), 213);
    }
};

// "connection", "refused", "local file", "aborted", "timed out" ("ok" for None): for the logs.
QString ftpFailureName(FtpFailure kind);

} // namespace vl
