// The reference service's project file-list parser: no entry it accepts names a path outside the
// project folder, and the accepted list, written again, reads back the same.
#include "fuzz_check.h"

#include "refservice/project_file_list.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string written(const vl::refservice::ProjectFileEntry& entry)
{
    char size[32];
    std::snprintf(size, sizeof size, "%09lld", static_cast<long long>(entry.size));
    return std::to_string(entry.type) + size + entry.path + ';';
}

bool climbsOut(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\') return true;
    std::string part;
    for (const char c : path + '/') {
        if (c == '/' || c == '\\') {
            if (part == "..") return true;
            part.clear();
        } else {
            part += c;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl::refservice;
    const FileListParse parsed = parseProjectFileList(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok()) {
        FUZZ_CHECK(parsed.entries.empty());
        return 0;
    }
    std::string again;
    bool ambiguous = false;  // a full nine-digit size runs on into a path that starts with a digit
    for (const ProjectFileEntry& entry : parsed.entries) {
        FUZZ_CHECK(!climbsOut(entry.path));
        FUZZ_CHECK(entry.size >= 0);
        ambiguous = ambiguous || (entry.size >= 100000000 && !entry.path.empty() && entry.path[0] >= '0' && entry.path[0] <= '9');
        again += written(entry);
    }
    if (ambiguous) return 0;
    const FileListParse reparsed = parseProjectFileList(again);
    FUZZ_CHECK(reparsed.ok());
    FUZZ_CHECK(reparsed.entries == parsed.entries);
    return 0;
}
