#include "refservice/request_record.h"

#include "refservice/owner_only_file.h"

#include <cstdio>

namespace vl::refservice {

namespace {

void appendEncoded(std::string& out, std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-') {
            out += ch;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
}

} // namespace

std::string requestRecordLine(std::string_view script,
                              const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string line;
    appendEncoded(line, script);
    line += '\t';
    for (const auto& [name, value] : fields) {
        line += '&';
        appendEncoded(line, name);
        line += '=';
        appendEncoded(line, name == "p" ? std::string_view("***") : std::string_view(value));
    }
    return line;
}

void RequestRecord::add(std::string_view script, const std::vector<std::pair<std::string, std::string>>& fields)
{
    const std::lock_guard guard(m_lock);
    appendFileOwnerOnly(m_file, requestRecordLine(script, fields) + '\n');
}

} // namespace vl::refservice
