#pragma once

#include "imaging/scan_files.h"

#include <QString>

namespace vl {

class Clock;

// The file a new scan is written to in `scannedFolder` (ending in "/"): "scan" + the number in at
// least four digits + ".jpg", or, when that name is taken already (scanFileTaken), the same with "_" +
// the clock's UniqueStamp before ".jpg".
QString newScanFileName(const QString& scannedFolder, int number, const Clock& clock,
                        const ScanBeingWritten& beingWritten);

} // namespace vl
