// The settings registry's store file: whatever the file holds, a value written reads back exactly,
// and the write keeps the other keys' values.
#include "fuzz_check.h"
#include "scratch_folder.h"

#include "platform/registry.h"
#include "platform/vl_error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    // The first line is the value to write, the rest the store as found.
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QString value = QString::fromUtf8(lineEnd < 0 ? input : input.left(lineEnd));
    const QString store = fuzz::scratchFile(QStringLiteral("registry.reg"), lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1));

    try {
        RegistryKey other(store, QStringLiteral("\\Software\\Quillet"));
        const QString otherBefore = other.readString(QStringLiteral("U"));
        RegistryKey key(store, QStringLiteral("\\Software\\Vellora"));
        key.writeString(QStringLiteral("Fuzz value"), value);
        FUZZ_CHECK(key.readString(QStringLiteral("fuzz value")) == value || key.readString(QStringLiteral("Fuzz value")) == value);
        FUZZ_CHECK(other.readString(QStringLiteral("U")) == otherBefore);
    } catch (const VlError&) {
        // A store that cannot be read is refused as a whole.
    }
    return 0;
}
