/*
 * Names a new scan after its number, adding a stamp only when that name is taken.
 */
#include "scanning/scan_file_naming.h"

#include "base/stamps.h"

namespace vl {

// Returns the bare name; the caller puts the folder before it.
QString newScanFileName(const QString& scannedFolder, int number, const Clock& clock,
                        const ScanBeingWritten& beingWritten)
{
    const QString plain = scanFileName(number);
    if (!scanFileTaken(scannedFolder, plain, beingWritten)) return plain;
    return QStringLiteral("scan") + ZeroPad(number, 4) + QLatin1Char('_') + UniqueStamp(clock) + QStringLiteral(".jpg");
}

} // namespace vl
