#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace vl::refservice {

// A fault that a test asks a script to show.
struct Fault {
    enum class Kind { None, HttpError, NotSuccess, Delay };
    Kind kind = Kind::None;
    int delayMs = 0;
};

// "http500" (HTTP status 500), "notsuccess" (an "error" reply), "delay:<ms>" (0..60000, then the normal
// answer) or "" (no fault). Anything else is nothing.
std::optional<Fault> parseFaultMode(std::string_view mode);

// Sets (or, with an empty mode, clears) the fault of one script in the faults file. Throws
// std::invalid_argument for an unknown mode or a script name with a TAB or line break.
void writeFault(const std::filesystem::path& faultsFile, const std::string& script, const std::string& mode);

// The faults as the running service sees them: the file is read again whenever it has changed.
class FaultSwitch final {
public:
    explicit FaultSwitch(std::filesystem::path faultsFile) : m_file(std::move(faultsFile)) {}

    Fault forScript(std::string_view script);

private:
    using Signature = std::tuple<std::int64_t, std::uintmax_t, std::uintmax_t>;

    void reloadIfChanged();

    const std::filesystem::path m_file;
    std::mutex m_lock;
    std::optional<Signature> m_signature;
    std::map<std::string, Fault, std::less<>> m_faults;
};

} // namespace vl::refservice
