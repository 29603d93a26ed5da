#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::refservice {

// The record of requests received, for tests that check what a client sent. One line per request:
// the script name, a TAB, then "&name=value" per field in the order received, names and values
// percent-encoded (letters, digits, '_', '.' and '-' as they are, every other byte as %XX). The value of the
// password field "p" is recorded as "***". A body that could not be read is recorded without fields.
// Bounded whatever is posted: a name or value keeps its first kMaxRecordedBytes bytes (a cut one ends
// in "...(N bytes)"), a line its first kMaxRecordedFields fields, and a file that has reached
// kRotateAtBytes is moved aside to "<file>.1" (replacing an older one) before the next line.
class RequestRecord final {
public:
    static constexpr size_t kMaxRecordedBytes = 1024;
    static constexpr size_t kMaxRecordedFields = 64;
    static constexpr std::uintmax_t kRotateAtBytes = std::uintmax_t(8) * 1024 * 1024;

    explicit RequestRecord(std::filesystem::path file) : m_file(std::move(file)) {}

    void add(std::string_view script, const std::vector<std::pair<std::string, std::string>>& fields);

private:
    const std::filesystem::path m_file;
    std::mutex m_lock;
};

// The line that add() writes, without its line break.
std::string requestRecordLine(std::string_view script,
                              const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace vl::refservice
