// The update's version file: any content either names a version or is refused, and a newer version is
// never older than the running one.
#include "fuzz_check.h"

#include "frame/update_version.h"
#include "platform/vl_error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    const QByteArray file(reinterpret_cast<const char*>(data), int(size));
    try {
        const bool newer = isNewerVersion(file, 3, 21);
        // Newer than 3.21 is newer than every older version too.
        if (newer) FUZZ_CHECK(isNewerVersion(file, 3, 20) && isNewerVersion(file, 2, 99));
        // Not newer than 3.21 is not newer than any later version either.
        if (!newer) FUZZ_CHECK(!isNewerVersion(file, 3, 22) && !isNewerVersion(file, 4, 0));
    } catch (const VlError&) {
    }
    return 0;
}
