#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vl {

// The four process-wide values every job reads at each use. A caller sets them right before it starts
// a job and leaves them; a later caller that sets nothing inherits them.
struct TransferSettings {
    quint32 FTPConnectTries = 0;    // failed steps retried without asking; 0 = ask after each failure
    quint32 FTPReconnectWaits = 0;  // not 0: the patient connect regime with that many waits
    bool FTPResumeAll = false;      // resume over an existing local file without asking
    quint32 FTPRetryDelay = 5000;   // milliseconds of the pause before a retry; 0 = none
};

// `OnFTPProgress`: (sender window or null, job kind, progress text, remote file name, bytes of the
// file done, bytes of the job done, file size, job size). Kind 0 with empty texts and zeros marks the
// successful end of a job.
using ProgressHook = std::function<void(QObject* sender, quint8 kind, const QString& text, const QString& remoteFileName,
    qint64 fileDone, qint64 jobDone, qint64 fileSize, qint64 overallSize)>;

// Fixed durations that tests may shorten.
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
};

} // namespace vl
