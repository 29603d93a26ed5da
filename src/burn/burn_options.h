#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

// VelloraBurn's command line: the file to burn, as any burner program gets it. The other options are
// for tests and the demo: a file that plays the drive (with the size of its pretended disc), a run
// that burns at once and closes, and a picture of the window at the end of such a run.
struct BurnOptions {
    QString file;
    QString pseudoDrive;                 // --drive stdio:<path>
    std::optional<qint64> mediumBytes;   // --medium-size <bytes>
    bool unattended = false;             // --unattended
    QString picture;                     // --picture <png>
    QString error;                       // what was wrong with the command line
};

BurnOptions parseBurnOptions(const QStringList& arguments);

} // namespace vl
