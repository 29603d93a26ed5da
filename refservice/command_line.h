#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vl::refservice {

// A command line the user has to correct; main() prints it with a hint to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options of one sub-command: "--name value" pairs (a name may repeat where the command
// allows it, e.g. --notify) and value-less flags such as "--verbose".
class CommandLine final {
public:
    // Throws UsageError for an unknown option, a missing value or a stray argument.
    CommandLine(const std::vector<std::string>& args, std::initializer_list<std::string_view> valueOptions,
                std::initializer_list<std::string_view> flags = {});

    std::optional<std::string> value(std::string_view name) const;
    std::string valueOr(std::string_view name, std::string fallback) const;
    // The value, or a UsageError naming the missing option.
    std::string required(std::string_view name) const;
    // Every value given for a repeatable option, in order.
    std::vector<std::string> all(std::string_view name) const;
    // A port number 0..65535 (0: any free port).
    int port(std::string_view name, int fallback) const;
    // A decimal number of 1 or more.
    std::int64_t positive(std::string_view name, std::int64_t fallback) const;
    bool flag(std::string_view name) const { return m_flags.count(std::string(name)) > 0; }

private:
    std::multimap<std::string, std::string, std::less<>> m_values;
    std::set<std::string, std::less<>> m_flags;
};

} // namespace vl::refservice
