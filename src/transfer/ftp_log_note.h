#pragma once

#include "base/protocol_log.h"

#include <QString>

namespace vl {

// The protocol log's name for FTP traffic, and our own lines among it ("-- "): a failure and its
// kind, a choice the engine made.
inline const QString kFtpLogSource = QStringLiteral("FTP");

inline void logFtpNote(ProtocolLog* log, const QString& line)
{
    if (log && log->enabled()) log->write(kFtpLogSource, QStringLiteral("-- ") + line);
}

} // namespace vl
