#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::refservice {

// One file of a submitted project as the client lists it.
struct ProjectFileEntry {
    int type = 0;  // 1 project folder, 2 Attached_Photos, 3 Scanned_Photos, 6 requests.txt, 7 any other
    std::int64_t size = 0;
    std::string path;  // relative to the project folder, "/" separators

    bool operator==(const ProjectFileEntry&) const = default;
};

struct FileListParse {
    std::vector<ProjectFileEntry> entries;
    std::string error;  // empty when the whole text was read

    bool ok() const { return error.empty(); }
};

// Reads the client's project file list: entries written one after another, each a type digit, the
// size zero-padded to nine digits (written in full when it needs ten or more), the relative path and
// ";". A nine-digit size starting with "0" ends there; otherwise every following digit belongs to the
// size (a file of 100 MB or more whose path starts with a digit is therefore misread, which no
// project folder produces: its paths start with a folder name or the obituary's name). A path that is
// absolute or climbs out of the project folder makes the whole list malformed. The empty text is an
// empty list.
FileListParse parseProjectFileList(std::string_view text);

} // namespace vl::refservice
