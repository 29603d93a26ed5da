#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vl::refservice {

// One file of a disc image: its content comes from a file on disk, or, with an empty source, from
// `fillerBytes` bytes that neither repeat nor compress (a stand-in for the produced video, so that a
// damaged or spliced transfer shows).
struct IsoMember {
    std::string name;  // as the producer named it; made a valid ISO 9660 name on writing
    std::filesystem::path source;
    std::int64_t fillerBytes = 0;
};

// Writes a single-session ISO 9660 image (one root folder, level 2 names) holding the members in
// order; large members are copied in chunks, never held in memory. Returns the image's size.
std::int64_t writeIsoImage(const std::filesystem::path& image, const std::string& volumeName,
                           const std::vector<IsoMember>& members, std::uint64_t fillerSeed);

// The size the image of these members takes, the filler excluded: what is left of a wanted total
// goes to the filler.
std::int64_t isoOverheadBytes(const std::vector<IsoMember>& members);

} // namespace vl::refservice
