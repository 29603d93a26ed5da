#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::refservice {

// A request that cannot be served as sent: a missing field, a field of the wrong form.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The decoded fields of one form post.
class FormFields final {
public:
    bool has(std::string_view name) const { return m_values.find(name) != m_values.end(); }
    // The value, or a FieldError "missing field <name>".
    const std::string& require(std::string_view name) const;
    // A decimal integer value, or a FieldError.
    std::int64_t requireInteger(std::string_view name) const;
    // A decimal id of 1 or more, or a FieldError.
    std::int64_t requireId(std::string_view name) const;
    // "0" or "1", or a FieldError.
    int requireFlag(std::string_view name) const;
    // A value without line breaks or other control characters (a TAB is fine), or a FieldError: for
    // values that come back as reply lines or go into mail headers.
    const std::string& requireSingleLine(std::string_view name) const;

    // False when the name was already there.
    bool insert(std::string name, std::string value);

    // The fields in the order the body gave them.
    const std::vector<std::pair<std::string, std::string>>& inOrder() const { return m_order; }

private:
    std::map<std::string, std::string, std::less<>> m_values;
    std::vector<std::pair<std::string, std::string>> m_order;
};

struct FormParse {
    FormFields fields;
    std::string error;  // empty when the body was well formed

    bool ok() const { return error.empty(); }
};

// Reads an application/x-www-form-urlencoded body: "&"-separated name=value pairs, empty pairs
// skipped (the client's bodies start with "&"), "+" as a blank and "%XX" as one byte in both names and
// values. A pair without "=", an empty name, a broken "%" escape or a name given twice make the body
// malformed: the service refuses it rather than guessing.
FormParse parseForm(std::string_view body);

} // namespace vl::refservice
