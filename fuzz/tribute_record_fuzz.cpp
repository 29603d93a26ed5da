// One record of the project catalogue: a record that reads, written again, reads back the same entry
// and the same bytes.
#include "fuzz_check.h"

#include "projects/tribute_entry.h"
#include "platform/vl_error.h"

#include <cstdint>
#include <cstring>

namespace {

bool same(const vl::TTribute_Entry& a, const vl::TTribute_Entry& b)
{
    const auto sameNumber = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.Name == b.Name && sameNumber(a.BirthDate, b.BirthDate) && sameNumber(a.DeathDate, b.DeathDate) &&
           a.Submitter == b.Submitter && sameNumber(a.VisitTime, b.VisitTime) && a.Folder == b.Folder &&
           a.RequestsFile == b.RequestsFile && a.Themes == b.Themes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    // Any input, cut or padded with zeros to one record.
    const QByteArray record = QByteArray(reinterpret_cast<const char*>(data), int(size)).leftJustified(kTributeEntrySize, '\0', true);
    TTribute_Entry entry;
    try {
        entry = decodeTributeEntry(record);
    } catch (const VlError&) {
        return 0;
    }
    const QByteArray again = encodeTributeEntry(entry);
    FUZZ_CHECK(again.size() == kTributeEntrySize);
    const TTribute_Entry reread = decodeTributeEntry(again);
    FUZZ_CHECK(same(entry, reread));
    FUZZ_CHECK(encodeTributeEntry(reread) == again);
    return 0;
}
