#pragma once

#include <QString>

namespace vl {

// "scan" + the number in at least four digits + ".jpg".
QString scanFileName(int number);

// The lowest number from 1 upwards whose scan file does not exist in `scannedFolder` (ending in "/").
int lowestFreeScanNumber(const QString& scannedFolder);

} // namespace vl
