// A device's option descriptions and values, as a scanner library hands them over: whatever a driver
// declares (sizes that are no multiple of a word, negative sizes, lists, ranges, missing texts), the
// translation reads and writes only inside the buffers it sizes, and numbers survive a round trip.
#include "fuzz_check.h"

#include "scanning/sane_translation.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Reads the input front to back; past its end every read gives zeros.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    SANE_Word word()
    {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
        SANE_Word s;
        std::memcpy(&s, &w, sizeof s);
        return s;
    }
    std::string text()
    {
        const std::size_t length = byte() % 24;
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s += char(byte() | 1);  // no zero inside a C string
        return s;
    }
    QByteArray rest() { return at < size ? QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(size - at)) : QByteArray(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl::scanning;
    Input in{data, size};
    const std::string name = in.text(), title = in.text(), desc = in.text();
    const std::uint8_t present = in.byte();

    SANE_Option_Descriptor d{};
    d.name = present & 1 ? name.c_str() : nullptr;
    d.title = present & 2 ? title.c_str() : nullptr;
    d.desc = present & 4 ? desc.c_str() : nullptr;
    d.type = SANE_Value_Type(in.byte() % 7);
    d.unit = SANE_Unit(in.byte() % 9);
    d.size = SANE_Int(std::int16_t(in.word()));
    d.cap = SANE_Int(in.byte());
    d.constraint_type = SANE_Constraint_Type(in.byte() % 5);

    SANE_Range range{in.word(), in.word(), in.word()};
    std::vector<SANE_Word> words(1 + in.byte() % 16);
    words[0] = SANE_Word(words.size() - 1);
    for (std::size_t i = 1; i < words.size(); ++i) words[i] = in.word();
    std::vector<std::string> strings(in.byte() % 8);
    for (std::string& s : strings) s = in.text();
    std::vector<SANE_String_Const> stringList;
    for (const std::string& s : strings) stringList.push_back(s.c_str());
    stringList.push_back(nullptr);
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE: d.constraint.range = present & 8 ? &range : nullptr; break;
    case SANE_CONSTRAINT_WORD_LIST: d.constraint.word_list = present & 8 ? words.data() : nullptr; break;
    case SANE_CONSTRAINT_STRING_LIST: d.constraint.string_list = present & 8 ? stringList.data() : nullptr; break;
    default: break;
    }

    const OptionDescriptor option = sane::descriptorOf(int(in.byte()), &d);
    FUZZ_CHECK(option.count >= 1);
    if (option.constraint == OptionDescriptor::Constraint::WordList) FUZZ_CHECK(option.words.size() == qsizetype(words.size() - 1));
    if (option.constraint == OptionDescriptor::Constraint::StringList) FUZZ_CHECK(option.strings.size() == qsizetype(strings.size()));

    // What a get request fills in: a buffer of the size the translation asks for.
    const qsizetype bufferSize = sane::valueBufferSize(option);
    FUZZ_CHECK(bufferSize >= 1 && bufferSize > option.size);
    QByteArray filled = in.rest().leftJustified(bufferSize, '\0', true);
    const OptionValue value = sane::valueOf(option, filled);
    FUZZ_CHECK(value.numbers.size() <= option.count);

    // What a set request sends back, for the value read and for any numbers at all.
    const QByteArray sent = sane::bufferOf(option, value);
    FUZZ_CHECK(sent.size() == bufferSize);
    if (option.isNumber() && value.numbers.size() == option.count)
        FUZZ_CHECK(sent.left(option.count * qsizetype(sizeof(SANE_Word))) == filled.left(option.count * qsizetype(sizeof(SANE_Word))));
    OptionValue extreme;
    extreme.numbers = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()};
    extreme.text = QString::fromUtf8(filled);
    FUZZ_CHECK(sane::bufferOf(option, extreme).size() == bufferSize);
    return 0;
}
