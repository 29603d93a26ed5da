#include "imaging/scan_files.h"

#include "base/stamps.h"

#include <QFile>

namespace vl {

QString scanFileName(int number) { return QStringLiteral("scan") + ZeroPad(number, 4) + QStringLiteral(".jpg"); }

bool scanFileTaken(const QString& scannedFolder, const QString& fileName, const ScanBeingWritten& beingWritten)
{
    // Asked first: a page that stops being written has reached the disk by then.
    const QString path = scannedFolder + fileName;
    return (beingWritten && beingWritten(path)) || QFile::exists(path);
}

int lowestFreeScanNumber(const QString& scannedFolder, const ScanBeingWritten& beingWritten)
{
    int number = 1;
    while (scanFileTaken(scannedFolder, scanFileName(number), beingWritten)) ++number;
    return number;
}

} // namespace vl
