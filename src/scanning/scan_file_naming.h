#pragma once

#include <QString>

namespace vl {

class Clock;

// The file a new scan is written to in `scannedFolder` (ending in "/"): "scan" + the number in at
// least four digits + ".jpg", or, when that file exists already, the same with "_" + the clock's
// UniqueStamp before ".jpg".
QString newScanFileName(const QString& scannedFolder, int number, const Clock& clock);

} // namespace vl
