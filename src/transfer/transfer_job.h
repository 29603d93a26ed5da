#pragma once

#include <QString>

#include <atomic>

namespace vl {

enum class TFTPJobKind : quint8 {
    Finished = 0,  // only in the progress hook's end-of-job call
    UploadFolder = 1,
    UploadFile = 2,
    DownloadFile = 5,
};

// One transfer job: what to move, with whose account, and how far it has got. Sizes are 64-bit (a
// DVD image exceeds 2 GB).
struct TransferJob {
    TFTPJobKind Kind = TFTPJobKind::UploadFile;
    QString Source;       // kind 1: local folder; 2: local file; 5: remote file path
    QString Destination;  // kinds 1, 2: remote folder; 5: full local file path
    QString Host;         // may carry ":port"
    QString User;
    QString Password;

    std::atomic<bool> Aborted{false};
    quint32 Retries = 0;  // failures of this job, never reset while it runs
    qint64 FileSize = 0;
    qint64 DoneBytes = 0;
    qint64 OverallSize = 0;
    QString RemoteFileName;  // of the file now moving, as the progress texts name it

    // Display state: percentages last shown and the ticks (ms) of the last refresh of each bar.
    int FilePct = 0;
    int OverallPct = 0;
    qint64 FileTick = 0;
    qint64 OverallTick = 0;
};

} // namespace vl
