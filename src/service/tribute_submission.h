#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace vl {

// What the project registration and the summary mail take from the project being submitted: the
// New Tribute page's values (as kept in the current project record) and the page state.
struct TributeSubmission {
    QString name;            // the honoree's name as typed
    QDate birthDate;
    QDate deathDate;
    QDate visitDate;         // the first visitation's day
    int visitTimeIndex = 0;  // position of the chosen entry in the visit-time list ("1:00 AM" = 0)
    QString submitter;       // "Submitter's Name"
    QString requests;        // the messages and requests box, lines separated by line breaks
    QString ftpDir;          // the project folder's own name on the server
    QDateTime projectStarted;  // when New Tribute was pressed
};

} // namespace vl
