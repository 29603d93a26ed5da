/*
 * Judges names and paths by their characters alone, without looking at the file system; a path
 * passes when each part between slashes passes as a name.
 */
#include "refservice/path_rules.h"

#include <algorithm>

namespace vl::refservice {

namespace {

// Takes an unsigned char, since UTF-8 bytes from 0x80 up would be negative in a signed one and
// count as control characters.
bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

} // namespace

bool isSafeName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".."
        && std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c == '/' || c == '\\' || isControl(c); });
}

bool isSafeRelativePath(std::string_view path)
{
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // A leading, doubled or trailing slash yields an empty part, which isSafeName refuses.
        if (!isSafeName(path.substr(start, slash == std::string_view::npos ? slash : slash - start)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

bool isSingleLine(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c != '\t' && isControl(c); });
}

} // namespace vl::refservice
