/*
 * Decodes a form post into named fields and gives handlers checked access to them. parseForm
 * splits the body, decodes each pair and inserts it, and reports the first malformed pair as an
 * error text instead of throwing. The require methods then look a value up and test its form,
 * throwing a FieldError that names the field. FormFields holds each pair twice, in a map for
 * lookup and in a list that keeps the order of the body.
 */
#include "refservice/form_fields.h"

#include "refservice/path_rules.h"

#include <charconv>
#include <optional>

namespace vl::refservice {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Returns nullopt unless each '%' is followed by two hex digits. "a%2Bb+c" becomes "a+b c", where
// 2B is 2 * 16 + 11 = 43, the code of '+'.
std::optional<std::string> decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // The length is tested first, so that an escape cut off at the end of the text is not
            // read past it; -1 then stands for a broken escape.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// A name as it may appear in a reply line: control characters would break the reply into lines.
std::string printable(std::string text)
{
    // The unsigned cast matters: with a signed char, UTF-8 bytes from 0x80 up would be negative
    // and turn into '?'.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return text;
}

} // namespace

const std::string& FormFields::require(std::string_view name) const
{
    const auto it = m_values.find(name);
    if (it == m_values.end())
        throw FieldError("missing field " + std::string(name));
    // The reference points into this object's map and must not outlive it.
    return it->second;
}

std::int64_t FormFields::requireInteger(std::string_view name) const
{
    const std::string& text = require(name);
    std::int64_t value = 0;
    // from_chars skips no blanks and takes no plus sign, so " 5", "+5" and "12x" are refused, as
    // is a number beyond 64 bits; "-5" passes here and is left to requireId.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw FieldError("field " + std::string(name) + " is not a number");
    return value;
}

std::int64_t FormFields::requireId(std::string_view name) const
{
    const std::int64_t value = requireInteger(name);
    if (value < 1)
        throw FieldError("field " + std::string(name) + " is not an id");
    return value;
}

int FormFields::requireFlag(std::string_view name) const
{
    // Compares the text and not a number, so "01" or "1 " is refused.
    const std::string& text = require(name);
    if (text != "0" && text != "1")
        throw FieldError("field " + std::string(name) + " is not 0 or 1");
    return text == "1" ? 1 : 0;
}

const std::string& FormFields::requireSingleLine(std::string_view name) const
{
    const std::string& text = require(name);
    if (!isSingleLine(text))
        throw FieldError("field " + std::string(name) + " holds a line break");
    return text;
}

bool FormFields::insert(std::string name, std::string value)
{
    // Checked before either container changes, so that a duplicate leaves both alike and the first
    // value stands.
    if (m_values.count(name) > 0)
        return false;
    // This copies the strings and has to come before the moves in the next statement.
    m_order.emplace_back(name, value);
    m_values.emplace(std::move(name), std::move(value));
    return true;
}

FormParse parseForm(std::string_view body)
{
    FormParse result;
    size_t start = 0;
    // The last pair sets start to size + 1, which ends the loop. In "&a=1&b=2" the empty pair at
    // offset 0 is skipped, then come "a=1" at offset 1 and "b=2" at offset 5.
    while (start <= body.size()) {
        const size_t offset = start;
        const size_t amp = body.find('&', start);
        const std::string_view pair = body.substr(start, amp == std::string_view::npos ? amp : amp - start);
        start = amp == std::string_view::npos ? body.size() + 1 : amp + 1;
        if (pair.empty())
            continue;

        // Splitting comes before decoding, so an escaped '&' or '=' stays part of its name or
        // value. Only the first '=' separates: "a=b=c" gives "a" the value "b=c".
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            result.error = "pair without '=' at offset " + std::to_string(offset);
            break;
        }
        std::optional<std::string> name = decode(pair.substr(0, equals));
        std::optional<std::string> value = decode(pair.substr(equals + 1));
        if (!name || !value) {
            result.error = "broken % escape in the pair at offset " + std::to_string(offset);
            break;
        }
        if (name->empty()) {
            result.error = "pair without a name at offset " + std::to_string(offset);
            break;
        }
        // Copied now because the insert below moves the name away, while its error message still
        // needs it.
        const std::string shownName = printable(*name);
        if (!result.fields.insert(std::move(*name), std::move(*value))) {
            result.error = "field given twice: " + shownName;
            break;
        }
    }
    // An error drops the pairs read so far, so that a caller does not work on half a form.
    if (!result.ok())
        result.fields = FormFields();
    return result;
}

} // namespace vl::refservice
