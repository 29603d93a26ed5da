/*
 * Maps a failure kind to a fixed word through one switch.
 */
#include "ftp_result.h"

namespace vl {

QString ftpFailureName(FtpFailure kind)
{
    // Without a default label, compilers that check enum switches can warn about a kind left
    // unnamed.
    switch (kind) {
    case FtpFailure::None: return QStringLiteral("ok");
    case FtpFailure::Connection: return QStringLiteral("connection");
    case FtpFailure::Refused: return QStringLiteral("refused");
    case FtpFailure::LocalFile: return QStringLiteral("local file");
    case FtpFailure::Aborted: return QStringLiteral("aborted");
    case FtpFailure::TimedOut: return QStringLiteral("timed out");
    }
    return QString();
}

} // namespace vl
