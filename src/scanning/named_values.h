#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

namespace vl::twain {

// One constant name of a capability's values.
struct NamedValue {
    const char* name;
    std::uint16_t value;
};

// The capabilities whose values the console shows and accepts by their constant names. Adding one
// is one table and one line in named_values.cpp.
bool hasNamedValues(std::uint16_t capability);

// The names in their table order; empty for a capability without names.
QStringList valueNames(std::uint16_t capability);

// The name of a value; when two names share it, the later one in the table. Empty when it has none.
QString nameOfValue(std::uint16_t capability, qint64 value);

// The value of a name compared in upper case; nothing when the text is no name of the capability.
std::optional<std::uint16_t> valueOfName(std::uint16_t capability, const QString& text);

} // namespace vl::twain
