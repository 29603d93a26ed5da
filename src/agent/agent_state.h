#pragma once

#include <QString>

namespace vl {

// What the agent remembers between its checks and balloons.
struct AgentState {
    bool Busy = false;  // a download runs
    QString LastProjectName;
    int LastIsVideo = 0;
    // Set by the first finished download and never cleared: a later balloon click brings up the main
    // program on its Burn or Print page.
    bool FinishedNoticePending = false;
    // Set by a click on the balloon or its timeout; cleared at every finished download.
    bool NoticeAcknowledged = false;
    // When the "Download finished" balloon was first shown after the last finished download (the
    // clock's ticks): its time runs from then, however often it is shown again.
    qint64 NoticeShownAtMs = 0;
    // Asked to close: a theme run stops before its next file.
    bool ShuttingDown = false;
};

} // namespace vl
