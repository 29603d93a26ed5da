#pragma once

#include "support/qstring_printer.h"

#include <QString>

namespace vl::test {

// The model both software test scanners report: the product name of their sources.
inline const QString kTestScannerModel = QStringLiteral("frontend-tester");

// Every test program sees only the software test scanner (tests/support/sane, set by the test main):
// two devices, "test:0" and "test:1", giving small colour pages.

} // namespace vl::test
