// vl.cfg and install.cfg as profile files: whatever the file holds, a value written reads back as
// written (on one line, trimmed), the write leaves the other sections' values as they were, and a
// section read at once agrees with a single lookup.
#include "fuzz_check.h"
#include "scratch_folder.h"

#include "platform/ini_file.h"
#include "platform/vl_error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    // The first line is the value to write, the rest the file as found.
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QString value = QString::fromUtf8(lineEnd < 0 ? input : input.left(lineEnd));
    IniFile ini(fuzz::scratchFile(QStringLiteral("fuzz.cfg"), lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1)));

    const QString otherBefore = ini.readString(QStringLiteral("Data"), QStringLiteral("Dir"), QStringLiteral("(none)"));
    FUZZ_CHECK(ini.readSection(QStringLiteral("data")).readString(QStringLiteral("dir"), QStringLiteral("(none)")) == otherBefore);
    try {
        ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Key"), value);
    } catch (const VlError&) {
        return 0;
    }
    QString expected = value;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    FUZZ_CHECK(ini.readString(QStringLiteral("fuzz"), QStringLiteral("KEY")) == expected.trimmed());
    FUZZ_CHECK(ini.readString(QStringLiteral("Data"), QStringLiteral("Dir"), QStringLiteral("(none)")) == otherBefore);
    return 0;
}
