#pragma once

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
class RequestRecord final {
public:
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
