/*
 * Keeps a small text file of faults by script name and answers which fault a script should show
 * now. writeFault changes one entry by reading the whole file and replacing it; FaultSwitch caches
 * the parsed entries and checks the file's state on each query, so a change takes effect without a
 * restart. Both sides share the line reader and the mode parser.
 */
#include "refservice/fault_switch.h"

#include "refservice/owner_only_file.h"

#include <sys/stat.h>

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace vl::refservice {

namespace {

constexpr int kMaxDelayMs = 60000;
constexpr std::string_view kDelayPrefix = "delay:";

// script -> mode, as the file holds them (one "script TAB mode" line each).
std::map<std::string, std::string> readModes(const std::filesystem::path& file)
{
    std::map<std::string, std::string> modes;
    std::istringstream lines(readFileOrEmpty(file));
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            modes[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return modes;
}

} // namespace

// An empty mode yields a Fault of kind None, while nullopt means that the text is not a mode at
// all; callers must keep the two apart.
std::optional<Fault> parseFaultMode(std::string_view mode)
{
    if (mode.empty())
        return Fault{};
    if (mode == "http500")
        return Fault{Fault::Kind::HttpError, 0};
    if (mode == "notsuccess")
        return Fault{Fault::Kind::NotSuccess, 0};
    if (mode.substr(0, kDelayPrefix.size()) == kDelayPrefix) {
        const std::string_view digits = mode.substr(kDelayPrefix.size());
        int ms = -1;
        // from_chars has to consume all the digits: "delay:250" gives 250, while "delay:",
        // "delay:5s", "delay:-1" and "delay:60001" end in nullopt.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
        if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size() && ms >= 0
            && ms <= kMaxDelayMs)
            return Fault{Fault::Kind::Delay, ms};
    }
    return std::nullopt;
}

void writeFault(const std::filesystem::path& faultsFile, const std::string& script, const std::string& mode)
{
    if (!parseFaultMode(mode))
        throw std::invalid_argument("unknown fault mode '" + mode
                                    + "' (use http500, notsuccess, delay:<ms> up to 60000, or an empty mode)");
    if (script.empty() || script.find_first_of("\t\r\n") != std::string::npos)
        throw std::invalid_argument("the script name must be one word without tabs or line breaks");

    // Reached only with valid arguments, so a refused call leaves the file as it was. The modes of
    // other scripts are carried over unparsed, even unknown ones.
    std::map<std::string, std::string> modes = readModes(faultsFile);
    if (mode.empty())
        modes.erase(script);
    else
        modes[script] = mode;
    std::string content;
    for (const auto& [name, value] : modes)
        content += name + '\t' + value + '\n';
    replaceFileOwnerOnly(faultsFile, content);
}

Fault FaultSwitch::forScript(std::string_view script)
{
    // Covers the reload and the lookup, since the reload rewrites the map; the fault is returned
    // by value and does not depend on the lock afterwards.
    const std::lock_guard guard(m_lock);
    reloadIfChanged();
    const auto it = m_faults.find(script);
    return it == m_faults.end() ? Fault{} : it->second;
}

// The caller must hold m_lock.
void FaultSwitch::reloadIfChanged()
{
    struct stat info {};
    if (::stat(m_file.c_str(), &info) != 0) {
        // Without a readable file state there are no faults; dropping the signature makes a file
        // that appears later count as changed.
        m_signature.reset();
        m_faults.clear();
        return;
    }
    // Modification time in nanoseconds, size and inode. It is taken before the file is read, so a
    // change between the two steps differs from the stored signature and is picked up by the next
    // call.
    const Signature signature{static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                              static_cast<std::uintmax_t>(info.st_size), static_cast<std::uintmax_t>(info.st_ino)};
    if (m_signature == signature)
        return;
    m_faults.clear();
    // An entry with an unknown mode is left out, so its script answers as if it had no fault.
    for (const auto& [script, mode] : readModes(m_file))
        if (const std::optional<Fault> fault = parseFaultMode(mode))
            m_faults[script] = *fault;
    m_signature = signature;
}

} // namespace vl::refservice
