#pragma once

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

} // namespace vl
