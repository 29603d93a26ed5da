// The reference service's form-body parser: a body it reads, written again in the client's form,
// reads back the same fields in the same order.
#include "fuzz_check.h"

#include "refservice/form_fields.h"

#include <cstdint>
#include <string>

namespace {

std::string percentEncoded(const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl::refservice;
    const FormParse parsed = parseForm(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok()) return 0;
    std::string again;
    for (const auto& [name, value] : parsed.fields.inOrder()) again += '&' + percentEncoded(name) + '=' + percentEncoded(value);
    const FormParse reparsed = parseForm(again);
    FUZZ_CHECK(reparsed.ok());
    FUZZ_CHECK(reparsed.fields.inOrder() == parsed.fields.inOrder());
    return 0;
}
