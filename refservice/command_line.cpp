/*
 * Parses the arguments of a sub-command once, in the constructor, into a multimap of values and a
 * set of flags. The lookups then read from these and convert on demand. A wrong name or missing
 * value is reported while parsing, but a malformed number only when port() or positive() asks for
 * it.
 */
#include "refservice/command_line.h"

#include <algorithm>
#include <charconv>

namespace vl::refservice {

namespace {

bool contains(std::initializer_list<std::string_view> names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CommandLine::CommandLine(const std::vector<std::string>& args, std::initializer_list<std::string_view> valueOptions,
                         std::initializer_list<std::string_view> flags)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0)
            throw UsageError("unexpected argument '" + arg + "'");
        // A bare "--" leaves an empty name here, which is looked up like any other name.
        const std::string name = arg.substr(2);
        if (contains(flags, name)) {
            m_flags.insert(name);
        } else if (contains(valueOptions, name)) {
            if (i + 1 >= args.size())
                throw UsageError("option " + arg + " needs a value");
            // The next argument is taken as the value whatever it looks like, and ++i keeps the
            // loop from reading it as an option. The multimap keeps equal names in insertion
            // order, which value() and all() rely on.
            m_values.emplace(name, args[++i]);
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
}

std::optional<std::string> CommandLine::value(std::string_view name) const
{
    const auto range = m_values.equal_range(name);
    // This check has to come before std::prev: stepping back from an empty range would land on
    // another option's value or before the beginning.
    if (range.first == range.second)
        return std::nullopt;
    return std::prev(range.second)->second;  // the last one given wins
}

std::string CommandLine::valueOr(std::string_view name, std::string fallback) const
{
    return value(name).value_or(std::move(fallback));
}

std::string CommandLine::required(std::string_view name) const
{
    if (std::optional<std::string> v = value(name))
        return *v;
    throw UsageError("option --" + std::string(name) + " is required");
}

std::vector<std::string> CommandLine::all(std::string_view name) const
{
    std::vector<std::string> values;
    const auto range = m_values.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return values;
}

int CommandLine::port(std::string_view name, int fallback) const
{
    const std::optional<std::string> text = value(name);
    if (!text)
        return fallback;
    // from_chars accepts no leading space or plus sign and ignores the locale. Comparing end with
    // the end of the text rejects "80x"; "70000" parses but fails the range check. The fallback is
    // returned unchecked.
    int port = -1;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), port);
    if (text->empty() || ec != std::errc() || end != text->data() + text->size() || port < 0 || port > 65535)
        throw UsageError("option --" + std::string(name) + " needs a port number from 0 to 65535");
    return port;
}

std::int64_t CommandLine::positive(std::string_view name, std::int64_t fallback) const
{
    const std::optional<std::string> text = value(name);
    if (!text)
        return fallback;
    // A number too large for 64 bits sets ec and is rejected like "12a" or "0".
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (text->empty() || ec != std::errc() || end != text->data() + text->size() || number < 1)
        throw UsageError("option --" + std::string(name) + " needs a number of 1 or more");
    return number;
}

} // namespace vl::refservice
