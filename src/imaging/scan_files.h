#pragma once

#include <QString>

#include <functional>

namespace vl {

// "scan" + the number in at least four digits + ".jpg".
QString scanFileName(int number);

// Whether a page is being written to `path`, whose file may not exist yet (ScanFileWriter::isWriting).
using ScanBeingWritten = std::function<bool(const QString& path)>;

// A scan file name in `scannedFolder` (ending in "/") is taken when the file exists or a page is
// being written to it (never, when `beingWritten` is empty).
bool scanFileTaken(const QString& scannedFolder, const QString& fileName, const ScanBeingWritten& beingWritten);

// The lowest number from 1 upwards whose scan file name is not taken in `scannedFolder`.
int lowestFreeScanNumber(const QString& scannedFolder, const ScanBeingWritten& beingWritten = {});

} // namespace vl
