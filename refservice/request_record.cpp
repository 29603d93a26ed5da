/*
 * Formats a request as one line of text and appends it to the record file. requestRecordLine()
 * does the encoding, cutting and masking without touching the file; add() then rotates and writes
 * under a lock.
 */
#include "refservice/request_record.h"

#include "refservice/owner_only_file.h"

#include <algorithm>
#include <cstdio>

namespace vl::refservice {

namespace {

void appendEncoded(std::string& out, std::string_view text)
{
    for (const char ch : text) {
        // Without the cast a byte such as 0xE9 could be negative and print as FFFFFFE9.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-') {
            out += ch;
        } else {
            // Room for "%", two hex digits and the closing zero.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
}

void appendCut(std::string& out, std::string_view text)
{
    if (text.size() <= RequestRecord::kMaxRecordedBytes) {
        appendEncoded(out, text);
        return;
    }
    appendEncoded(out, text.substr(0, RequestRecord::kMaxRecordedBytes));
    // The note is encoded as well: a value of 2000 bytes ends in "...%282000%20bytes%29".
    appendEncoded(out, "...(" + std::to_string(text.size()) + " bytes)");
}

} // namespace

std::string requestRecordLine(std::string_view script,
                              const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string line;
    appendCut(line, script);
    line += '\t';
    const size_t recorded = std::min(fields.size(), RequestRecord::kMaxRecordedFields);
    for (size_t i = 0; i < recorded; ++i) {
        const auto& [name, value] = fields[i];
        line += '&';
        appendCut(line, name);
        line += '=';
        // Masked before the cut, so the password's length does not show either; the file holds
        // "%2A%2A%2A".
        appendCut(line, name == "p" ? std::string_view("***") : std::string_view(value));
    }
    return line;
}

void RequestRecord::add(std::string_view script, const std::vector<std::pair<std::string, std::string>>& fields)
{
    const std::string line = requestRecordLine(script, fields) + '\n';
    // Keeps the size check, the rename and the append together when several threads record.
    const std::lock_guard guard(m_lock);
    std::error_code error;
    // For a missing file file_size returns the largest value and sets the error; without the
    // second test the rename would then throw.
    if (std::filesystem::file_size(m_file, error) >= kRotateAtBytes && !error)
        std::filesystem::rename(m_file, m_file.string() + ".1");
    appendFileOwnerOnly(m_file, line);
}

} // namespace vl::refservice
