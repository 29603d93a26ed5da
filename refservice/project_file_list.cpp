/*
 * Cuts the client's list into entries in one pass, each starting right after the semicolon of the
 * one before. The first fault ends the reading and drops the entries gathered so far.
 */
#include "refservice/project_file_list.h"

#include "refservice/ascii_digits.h"
#include "refservice/path_rules.h"

#include <charconv>

namespace vl::refservice {

namespace {

constexpr size_t kPaddedSizeDigits = 9;

bool isKnownType(char c)
{
    return c == '1' || c == '2' || c == '3' || c == '6' || c == '7';
}

} // namespace

FileListParse parseProjectFileList(std::string_view text)
{
    FileListParse result;
    size_t at = 0;
    while (at < text.size()) {
        const size_t entryStart = at;
        // Reports where the entry starts, not where the reading stopped, because entryStart stays
        // put while "at" moves on.
        const auto fault = [&](const std::string& what) {
            result.error = what + " in the entry at offset " + std::to_string(entryStart);
            result.entries.clear();
            return result;
        };
        if (!isKnownType(text[at]))
            return fault("unknown file type");
        ProjectFileEntry entry;
        entry.type = text[at] - '0';
        ++at;

        size_t sizeEnd = at;
        while (sizeEnd < text.size() && sizeEnd - at < kPaddedSizeDigits && isDigit(text[sizeEnd]))
            ++sizeEnd;
        if (sizeEnd - at < kPaddedSizeDigits)
            return fault("expected a nine-digit size");
        // "7000001234a.txt;" gives size 1234 and path "a.txt"; in "71234567890a.txt;" the size
        // starts with 1, so the tenth digit is taken too and it is 1234567890.
        if (text[at] != '0')
            while (sizeEnd < text.size() && isDigit(text[sizeEnd]))
                ++sizeEnd;
        // The digits are not limited in number, so a size beyond 64 bits is caught here.
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + sizeEnd, entry.size);
        if (ec != std::errc() || end != text.data() + sizeEnd)
            return fault("size out of range");

        // The first semicolon ends the path, so a file name cannot contain one.
        const size_t semicolon = text.find(';', sizeEnd);
        if (semicolon == std::string_view::npos)
            return fault("expected ';'");
        entry.path = std::string(text.substr(sizeEnd, semicolon - sizeEnd));
        if (!isSafeRelativePath(entry.path))
            return fault("path outside the project folder");
        result.entries.push_back(std::move(entry));
        at = semicolon + 1;
    }
    return result;
}

} // namespace vl::refservice
