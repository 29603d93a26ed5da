#include "scanning/scan_file_naming.h"

#include "base/stamps.h"
#include "imaging/scan_files.h"

#include <QFile>

namespace vl {

QString newScanFileName(const QString& scannedFolder, int number, const Clock& clock)
{
    const QString plain = scanFileName(number);
    if (!QFile::exists(scannedFolder + plain)) return plain;
    return QStringLiteral("scan") + ZeroPad(number, 4) + QLatin1Char('_') + UniqueStamp(clock) + QStringLiteral(".jpg");
}

} // namespace vl
