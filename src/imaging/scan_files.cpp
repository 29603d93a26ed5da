#include "imaging/scan_files.h"

#include "base/stamps.h"

#include <QFile>

namespace vl {

QString scanFileName(int number) { return QStringLiteral("scan") + ZeroPad(number, 4) + QStringLiteral(".jpg"); }

int lowestFreeScanNumber(const QString& scannedFolder)
{
    int number = 1;
    while (QFile::exists(scannedFolder + scanFileName(number))) ++number;
    return number;
}

} // namespace vl
