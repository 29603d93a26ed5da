#pragma once

#include "tribute_entry.h"

#include <QDateTime>
#include <QString>

namespace vl {

// The tribute project being entered, held for the main window's pages: started by New Tribute, filled
// by Next, sent by the submission.
struct ProjectState {
    QDateTime ProjectStarted;       // when New Tribute was pressed
    qint64 CurrentProjectId = 0;    // the service's id; 0 until the submission saved the project
    QString ProjectFiles;           // the project file list of the last submission
    QString TempAttachDir;          // the working attachments folder in use (ending in "/"), or empty
    QString TempAttachOwner;        // the name that folder was started for, or empty
    TTribute_Entry CurrentTribute;  // rebuilt by every Next
};

} // namespace vl
