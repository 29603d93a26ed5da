/*
 * Turns two string-literal build macros into the folder paths.
 */
#include "support/test_paths.h"

namespace vl::test {

QString binDir()
{
    return QStringLiteral(VL_BIN_DIR);
}

QString sourceDir()
{
    return QStringLiteral(VL_SOURCE_DIR);
}

}  // namespace vl::test
