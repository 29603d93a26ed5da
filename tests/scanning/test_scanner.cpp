/*
 * Points SANE at the test scanner's configuration folder through the environment.
 */
#include "test_scanner.h"

#include <QByteArray>

namespace vl::test {

void useTestScanner()
{
    qputenv("SANE_CONFIG_DIR", QByteArray(VL_SOURCE_DIR) + "/tests/support/sane");
}

} // namespace vl::test
