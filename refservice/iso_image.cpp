/*
 * Builds an ISO 9660 image in two passes: first the place of everything is worked out in 2048-byte
 * sectors, then the bytes are written front to back without seeking. The order is 16 empty
 * sectors, volume descriptor (16), terminator (17), two path tables (18 and 19), the root folder
 * from 20 and then the members. isoNames() and rootDirectoryBytes() serve both writeIsoImage() and
 * isoOverheadBytes(), so both plan the same folder size. Source files must keep their size during
 * the call, since the directory is written before their content.
 */
#include "refservice/iso_image.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <set>
#include <stdexcept>

namespace vl::refservice {

namespace {

constexpr std::int64_t kSector = 2048;
constexpr std::int64_t kFirstDescriptor = 16;  // sectors 0-15 are the system area
constexpr size_t kMaxNameChars = 30;           // level 2: name, dot and extension
constexpr size_t kChunk = 1024 * 1024;

using Bytes = std::vector<std::uint8_t>;

// The format stores many numbers twice, low byte first and then high byte first: 2048 (0x0800)
// becomes 00 08 08 00.
void put16Both(Bytes& b, size_t at, std::uint16_t v)
{
    b[at] = v & 0xff;
    b[at + 1] = v >> 8;
    b[at + 2] = v >> 8;
    b[at + 3] = v & 0xff;
}

void put32Le(Bytes& b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xff;
}

void put32Be(Bytes& b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * (3 - i))) & 0xff;
}

void put32Both(Bytes& b, size_t at, std::uint32_t v)
{
    put32Le(b, at, v);
    put32Be(b, at + 4, v);
}

void putText(Bytes& b, size_t at, size_t width, const std::string& text)
{
    for (size_t i = 0; i < width; ++i) b[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

// Upper-case letters, digits and "_" only; one dot before the extension; ";1" is the version.
std::string isoName(const std::string& name, std::set<std::string>& taken)
{
    const auto clean = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            out += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
        return out;
    };
    // The last dot splits the name and earlier ones become "_": "a.b.mpeg" gives "A_B.MPE;1".
    // Without a dot the whole name is the base and the extension stays empty, as in "README.;1".
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : clean(name.substr(dot + 1)).substr(0, 3);
    std::string base = clean(name.substr(0, dot)).substr(0, kMaxNameChars - 1 - ext.size());
    if (base.empty()) base = "FILE";
    std::string candidate = base + "." + ext;
    // Different names can end up alike after cleaning and cutting, so a counter is added until the
    // name is free: a second "A_B.MPE" becomes "A_B_1.MPE". The base is cut again to make room for
    // the suffix, which keeps the name within 30 characters.
    for (int n = 1; taken.count(candidate); ++n) {
        const std::string suffix = "_" + std::to_string(n);
        candidate = base.substr(0, kMaxNameChars - 1 - ext.size() - suffix.size()) + suffix + "." + ext;
    }
    taken.insert(candidate);
    return candidate + ";1";
}

// A directory record: the extent, the size and the name (one byte 0 or 1 names "." and "..").
Bytes directoryRecord(std::uint32_t extent, std::uint32_t size, const std::string& name, bool folder)
{
    // 33 fixed bytes plus the name, padded to an even length: a 1-byte name gives 34, an 8-byte
    // one 33 + 8 + 1 = 42. The longest name, 30 characters and ";1", gives 66, so the length fits
    // its single byte.
    const size_t length = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
    Bytes r(length, 0);
    r[0] = static_cast<std::uint8_t>(length);
    put32Both(r, 2, extent);
    put32Both(r, 10, size);
    // Recording date: 2024-05-01 12:00:00 UTC, fixed so that images of the same content are identical.
    const std::array<std::uint8_t, 7> date{124, 5, 1, 12, 0, 0, 0};
    std::copy(date.begin(), date.end(), r.begin() + 18);
    r[25] = folder ? 2 : 0;
    put16Both(r, 28, 1);
    r[32] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), r.begin() + 33);
    return r;
}

// Rounds up: 0 bytes take 0 sectors, 2048 take 1 and 2049 take 2.
std::int64_t sectorsFor(std::int64_t bytes)
{
    return (bytes + kSector - 1) / kSector;
}

std::int64_t sizeOf(const IsoMember& member)
{
    return member.source.empty() ? member.fillerBytes : static_cast<std::int64_t>(std::filesystem::file_size(member.source));
}

// The root folder's records, none crossing a sector boundary.
Bytes rootDirectory(std::uint32_t rootExtent, const std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>>& files,
                    std::uint32_t rootBytes)
{
    // Records go in the order of their names, as readers expect.
    auto sorted = files;
    std::sort(sorted.begin(), sorted.end());
    Bytes dir;
    const auto append = [&dir](const Bytes& record) {
        // A record that does not fit the rest of its sector starts the next one: at 2020 bytes the
        // room is 28, so a 42-byte record is put at 2048 after 28 zeros.
        const size_t room = kSector - dir.size() % kSector;
        if (record.size() > room) dir.resize(dir.size() + room, 0);
        dir.insert(dir.end(), record.begin(), record.end());
    };
    append(directoryRecord(rootExtent, rootBytes, std::string(1, '\0'), true));
    append(directoryRecord(rootExtent, rootBytes, std::string(1, '\1'), true));
    for (const auto& [name, place] : sorted) append(directoryRecord(place.first, place.second, name, false));
    dir.resize(static_cast<size_t>(sectorsFor(static_cast<std::int64_t>(dir.size())) * kSector), 0);
    return dir;
}

// A trial run with zero extents and sizes: the length depends only on the names, so it is known
// before the files have their places, which are counted from the folder's end.
std::int64_t rootDirectoryBytes(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> files;
    for (const std::string& name : names) files.push_back({name, {0, 0}});
    return static_cast<std::int64_t>(rootDirectory(0, files, 0).size());
}

std::vector<std::string> isoNames(const std::vector<IsoMember>& members)
{
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const IsoMember& member : members) names.push_back(isoName(member.name, taken));
    return names;
}

void writeFiller(std::ofstream& out, std::int64_t size, std::uint64_t seed)
{
    std::string chunk(kChunk, '\0');
    // The + 1 keeps seed 0 from giving state 0, which the xor shifts below could never leave. The
    // state runs on from chunk to chunk instead of starting again.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::int64_t left = size; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(kChunk)));
        for (size_t i = 0; i < n; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            chunk[i] = static_cast<char>(state & 0xff);
        }
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= static_cast<std::int64_t>(n);
    }
}

void copyFile(std::ofstream& out, const std::filesystem::path& source)
{
    std::ifstream in(source, std::ios::binary);
    std::string chunk(kChunk, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.write(chunk.data(), in.gcount());
    }
}

void padToSector(std::ofstream& out, std::int64_t written)
{
    const std::int64_t pad = sectorsFor(written) * kSector - written;
    out.write(std::string(static_cast<size_t>(pad), '\0').data(), pad);
}

} // namespace

// Counts the folder records of all members, fillers too, but the content of the source files
// alone. No members give 20 + 1 = 21 sectors, 43008 bytes; a 5000-byte file adds 3 sectors of
// content.
std::int64_t isoOverheadBytes(const std::vector<IsoMember>& members)
{
    std::int64_t sectors = kFirstDescriptor + 4;  // volume descriptor, terminator, two path tables
    sectors += sectorsFor(rootDirectoryBytes(isoNames(members)));
    for (const IsoMember& member : members)
        if (!member.source.empty()) sectors += sectorsFor(sizeOf(member));
    return sectors * kSector;
}

std::int64_t writeIsoImage(const std::filesystem::path& image, const std::string& volumeName,
                           const std::vector<IsoMember>& members, std::uint64_t fillerSeed)
{
    const std::vector<std::string> names = isoNames(members);
    const std::uint32_t pvd = kFirstDescriptor;
    const std::uint32_t lPathTable = pvd + 2;
    const std::uint32_t mPathTable = pvd + 3;
    const std::uint32_t rootExtent = pvd + 4;
    const std::int64_t rootBytes = rootDirectoryBytes(names);

    // Where each file lies, in order after the root folder.
    std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> files;
    // With a one-sector root the first member starts at 21; if it has 5000 bytes, the next starts
    // at 24. An empty member takes no sector and shares its start with the next one.
    std::int64_t next = rootExtent + sectorsFor(rootBytes);
    for (size_t i = 0; i < members.size(); ++i) {
        const std::int64_t size = sizeOf(members[i]);
        // Directory records hold the size in 32 bits, so 0xffffffff is the largest that fits. The
        // check comes before the image is opened, so a refusal leaves an existing file untouched.
        if (size > 0xffffffffLL) throw std::runtime_error("a disc image member is limited to 4 GiB");
        files.push_back({names[i], {static_cast<std::uint32_t>(next), static_cast<std::uint32_t>(size)}});
        next += sectorsFor(size);
    }
    const std::int64_t totalSectors = next;

    Bytes volume(kSector, 0);
    volume[0] = 1;
    std::copy_n("CD001", 5, volume.begin() + 1);
    volume[6] = 1;
    putText(volume, 8, 32, "");
    std::string upperName;
    for (const char c : volumeName) upperName += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    putText(volume, 40, 32, upperName.substr(0, 32));
    put32Both(volume, 80, static_cast<std::uint32_t>(totalSectors));
    put16Both(volume, 120, 1);
    put16Both(volume, 124, 1);
    put16Both(volume, 128, kSector);
    put32Both(volume, 132, 10);  // one path table entry: the root
    put32Le(volume, 140, lPathTable);
    put32Be(volume, 148, mPathTable);
    // This record is 34 bytes long and so fills 156 to 189 exactly, right up to the text field at
    // 190.
    const Bytes rootRecord = directoryRecord(rootExtent, static_cast<std::uint32_t>(rootBytes), std::string(1, '\0'), true);
    std::copy(rootRecord.begin(), rootRecord.end(), volume.begin() + 156);
    for (const size_t field : {190u, 318u, 446u, 574u}) putText(volume, field, 128, "");
    for (const size_t field : {702u, 739u, 776u}) putText(volume, field, 37, "");
    const std::string stamp = "2024050112000000";
    for (const size_t field : {813u, 830u}) std::copy(stamp.begin(), stamp.end(), volume.begin() + field);
    for (const size_t field : {847u, 864u}) std::fill_n(volume.begin() + field, 16, '0');
    volume[881] = 1;

    Bytes terminator(kSector, 0);
    terminator[0] = 255;
    std::copy_n("CD001", 5, terminator.begin() + 1);
    terminator[6] = 1;

    Bytes lTable(kSector, 0);
    Bytes mTable(kSector, 0);
    for (Bytes* table : {&lTable, &mTable}) {
        (*table)[0] = 1;  // the root's name is one byte 0
        (*table)[6] = table == &lTable ? 1 : 0;
        (*table)[7] = table == &lTable ? 0 : 1;  // its parent is itself, folder number 1
    }
    put32Le(lTable, 2, rootExtent);
    put32Be(mTable, 2, rootExtent);

    std::ofstream out(image, std::ios::binary | std::ios::trunc);
    out.write(std::string(kFirstDescriptor * kSector, '\0').data(), kFirstDescriptor * kSector);
    for (const Bytes* sector : {&volume, &terminator, &lTable, &mTable})
        out.write(reinterpret_cast<const char*>(sector->data()), kSector);
    // Same names, same length: this fills exactly the rootBytes planned above, so the members
    // start where their records say.
    const Bytes root = rootDirectory(rootExtent, files, static_cast<std::uint32_t>(rootBytes));
    out.write(reinterpret_cast<const char*>(root.data()), static_cast<std::streamsize>(root.size()));
    // Each filler member takes its own seed, so two fillers in one image get different byte
    // streams, while the same fillerSeed and members give the same image again.
    std::uint64_t seed = fillerSeed;
    for (const IsoMember& member : members) {
        if (member.source.empty())
            writeFiller(out, member.fillerBytes, seed++);
        else
            copyFile(out, member.source);
        padToSector(out, sizeOf(member));
    }
    // Stream errors stick, so this one check also catches a failed open or an earlier failed
    // write.
    if (!out.flush()) throw std::runtime_error("cannot write " + image.string());
    return totalSectors * kSector;
}

} // namespace vl::refservice
