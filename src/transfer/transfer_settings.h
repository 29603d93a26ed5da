#pragma once

#include "data_turn.h"
#include "ftp_connection.h"

#include "base/transfer_values.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vl {

class ProtocolLog;

// Fixed durations that tests may shorten.
// Two connections overlap the round trips of a tree of small files; more gain little on a busy
// server and meet per-account session limits sooner.
inline constexpr int kTreeConnections = 2;

struct TransferTimings {
    int stepTimeoutSeconds = 15;  // a step fails after this long without progress
    int countdownTickMs = 100;    // the retry countdown's refresh
    qint64 refreshMs = 5000;      // progress texts refresh at least this often while the percentage stands still
};

// What a job needs from its program. Both programs build it from their context.
struct TransferEnvironment {
    Dialogs& dialogs;
    const Clock& clock;
    TransferSettings& settings;
    std::function<void(const QString&)> log;  // the activity log; may be empty
    ProgressHook OnFTPProgress;               // may be empty
    TransferTimings timings;
    std::shared_ptr<ProtocolLog> protocolLog;  // FTP commands and replies for support; may be empty
    FtpConnectionFactory newConnection;        // the program's kind of FTP connection; required
    // Connections a folder upload stores its files over side by side; 1: the job's own only.
    int treeConnections = kTreeConnections;
    // How those connections find out whether to send their files' data side by side or in turns.
    DataTurnRules dataTurn{};
};

} // namespace vl
