#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vl::test {

// The model both software test scanners report: the product name of their sources.
inline const QString kTestScannerModel = QStringLiteral("frontend-tester");

// Points the scanner library at the tests' own configuration: only the software test scanner, two
// devices ("test:0", "test:1") giving small colour pages. Call before a component loads the library.
void useTestScanner();

} // namespace vl::test
