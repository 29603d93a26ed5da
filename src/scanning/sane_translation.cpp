/*
 * Converts between the scanner library's C types and the program's own option, frame and status
 * types. Nothing here keeps state or calls the device. A caller first turns a device's description
 * into an OptionDescriptor, then passes that descriptor on to size a buffer, to decode what a get
 * request filled in, or to encode a value to set. The descriptor's kind decides whether the bytes
 * are text, integers or fixed-point words, so its kind, size and count have to describe the same
 * option as the buffer. Codes with no case of their own end in a catch-all value.
 */
#include "scanning/sane_translation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vl::scanning::sane {

namespace {

// A null pointer becomes a null string, as a device may leave its texts out.
QString text(SANE_String_Const s) { return s ? QString::fromUtf8(s) : QString(); }

OptionDescriptor::Kind kindOf(SANE_Value_Type type)
{
    switch (type) {
    case SANE_TYPE_BOOL: return OptionDescriptor::Kind::Bool;
    case SANE_TYPE_INT: return OptionDescriptor::Kind::Int;
    case SANE_TYPE_FIXED: return OptionDescriptor::Kind::Fixed;
    case SANE_TYPE_STRING: return OptionDescriptor::Kind::String;
    case SANE_TYPE_BUTTON: return OptionDescriptor::Kind::Button;
    // Takes real group headings as well as types not listed above; neither carries a value.
    default: return OptionDescriptor::Kind::Group;
    }
}

OptionDescriptor::Unit unitOf(SANE_Unit unit)
{
    switch (unit) {
    case SANE_UNIT_PIXEL: return OptionDescriptor::Unit::Pixel;
    case SANE_UNIT_BIT: return OptionDescriptor::Unit::Bit;
    case SANE_UNIT_MM: return OptionDescriptor::Unit::Mm;
    case SANE_UNIT_DPI: return OptionDescriptor::Unit::Dpi;
    case SANE_UNIT_PERCENT: return OptionDescriptor::Unit::Percent;
    case SANE_UNIT_MICROSECOND: return OptionDescriptor::Unit::Microsecond;
    default: return OptionDescriptor::Unit::None;
    }
}

double numberOf(SANE_Word word, OptionDescriptor::Kind kind)
{
    // A fixed-point word counts in 1/65536: 98304 becomes 1.5, while an integer or bool 98304
    // stays 98304.
    return kind == OptionDescriptor::Kind::Fixed ? SANE_UNFIX(word) : double(word);
}

// A fixed-point number is cut towards zero as SANE_FIX does, an integer rounded. Out-of-range numbers
// (and NaN, as 0) are clamped: converting them to a word would be undefined.
SANE_Word wordOf(double number, OptionDescriptor::Kind kind)
{
    // For example 0.1 as fixed-point is 6553.6, cut to 6553; 2.5 as an integer rounds to 3.
    const double scaled = kind == OptionDescriptor::Kind::Fixed ? std::trunc(number * (1 << SANE_FIXED_SCALE_SHIFT))
                                                                : std::round(number);
    // Has to come before the clamp, which lets NaN through because every comparison with it is
    // false.
    if (std::isnan(scaled)) return 0;
    constexpr double lowest = std::numeric_limits<SANE_Word>::min();
    constexpr double highest = std::numeric_limits<SANE_Word>::max();
    return SANE_Word(std::clamp(scaled, lowest, highest));
}

// Number options carry words; a bool is one word too.
bool carriesWords(const OptionDescriptor& option)
{
    return option.isNumber() || option.kind == OptionDescriptor::Kind::Bool;
}

} // namespace

ScanStatus statusOf(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD: return ScanStatus::Good;
    case SANE_STATUS_UNSUPPORTED: return ScanStatus::Unsupported;
    case SANE_STATUS_CANCELLED: return ScanStatus::Cancelled;
    case SANE_STATUS_DEVICE_BUSY: return ScanStatus::DeviceBusy;
    case SANE_STATUS_INVAL: return ScanStatus::Invalid;
    case SANE_STATUS_EOF: return ScanStatus::EndOfFile;
    case SANE_STATUS_JAMMED: return ScanStatus::Jammed;
    case SANE_STATUS_NO_DOCS: return ScanStatus::NoDocuments;
    case SANE_STATUS_COVER_OPEN: return ScanStatus::CoverOpen;
    case SANE_STATUS_IO_ERROR: return ScanStatus::IoError;
    case SANE_STATUS_NO_MEM: return ScanStatus::NoMemory;
    case SANE_STATUS_ACCESS_DENIED: return ScanStatus::AccessDenied;
    default: return ScanStatus::Other;
    }
}

// The names are string literals, so the caller may keep the pointer and must not free it.
const char* statusName(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD: return "SANE_STATUS_GOOD";
    case SANE_STATUS_UNSUPPORTED: return "SANE_STATUS_UNSUPPORTED";
    case SANE_STATUS_CANCELLED: return "SANE_STATUS_CANCELLED";
    case SANE_STATUS_DEVICE_BUSY: return "SANE_STATUS_DEVICE_BUSY";
    case SANE_STATUS_INVAL: return "SANE_STATUS_INVAL";
    case SANE_STATUS_EOF: return "SANE_STATUS_EOF";
    case SANE_STATUS_JAMMED: return "SANE_STATUS_JAMMED";
    case SANE_STATUS_NO_DOCS: return "SANE_STATUS_NO_DOCS";
    case SANE_STATUS_COVER_OPEN: return "SANE_STATUS_COVER_OPEN";
    case SANE_STATUS_IO_ERROR: return "SANE_STATUS_IO_ERROR";
    case SANE_STATUS_NO_MEM: return "SANE_STATUS_NO_MEM";
    case SANE_STATUS_ACCESS_DENIED: return "SANE_STATUS_ACCESS_DENIED";
    default: return "unknown status";
    }
}

OptionDescriptor descriptorOf(int index, const SANE_Option_Descriptor* d)
{
    OptionDescriptor o;
    o.index = index;
    // Only the index is set then; all else keeps the descriptor's defaults.
    if (!d) return o;
    o.name = d->name ? QByteArray(d->name) : QByteArray();
    o.title = text(d->title);
    o.description = text(d->desc);
    o.kind = kindOf(d->type);
    o.unit = unitOf(d->unit);
    o.size = d->size;
    // With four-byte words, a size of 8 gives two values; sizes 0 to 7 give one, so the count
    // never drops to zero.
    o.count = o.isNumber() ? std::max<int>(1, d->size / int(sizeof(SANE_Word))) : 1;
    o.active = SANE_OPTION_IS_ACTIVE(d->cap);
    // Option 0 holds the number of options by the SANE standard, so it is never settable, whatever
    // its flags say.
    o.settable = SANE_OPTION_IS_SETTABLE(d->cap) && index > 0;
    o.readable = (d->cap & SANE_CAP_SOFT_DETECT) != 0;
    o.advanced = (d->cap & SANE_CAP_ADVANCED) != 0;
    // The constraint is a union: only the member named by constraint_type may be read. Its words
    // are converted by o.kind, which must be set before this point.
    switch (d->constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        if (d->constraint.range) {
            o.constraint = OptionDescriptor::Constraint::Range;
            o.min = numberOf(d->constraint.range->min, o.kind);
            o.max = numberOf(d->constraint.range->max, o.kind);
            o.quant = numberOf(d->constraint.range->quant, o.kind);
        }
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d->constraint.word_list) {
            o.constraint = OptionDescriptor::Constraint::WordList;
            // The first word is the list's length, not a value: {3, 75, 150, 300} yields 75, 150
            // and 300.
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                o.words << numberOf(d->constraint.word_list[i], o.kind);
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d->constraint.string_list) {
            o.constraint = OptionDescriptor::Constraint::StringList;
            // This list has no length; a null pointer ends it.
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s) o.strings << text(*s);
        }
        break;
    default: break;
    }
    return o;
}

FrameLayout layoutOf(const SANE_Parameters& p)
{
    FrameLayout f;
    switch (p.format) {
    case SANE_FRAME_GRAY: f.format = FrameLayout::Format::Gray; break;
    case SANE_FRAME_RGB: f.format = FrameLayout::Format::Rgb; break;
    case SANE_FRAME_RED: f.format = FrameLayout::Format::Red; break;
    case SANE_FRAME_GREEN: f.format = FrameLayout::Format::Green; break;
    case SANE_FRAME_BLUE: f.format = FrameLayout::Format::Blue; break;
    default: f.format = FrameLayout::Format::Other; break;
    }
    f.lastFrame = p.last_frame != SANE_FALSE;
    f.bytesPerLine = p.bytes_per_line;
    f.pixelsPerLine = p.pixels_per_line;
    // SANE reports -1 here when the height is not known in advance, and that value is passed on
    // unchanged.
    f.lines = p.lines;
    f.depth = p.depth;
    return f;
}

qsizetype valueBufferSize(const OptionDescriptor& option)
{
    const qsizetype words = carriesWords(option) ? qsizetype(option.count) * qsizetype(sizeof(SANE_Word)) : 0;
    // A number option of size 2 has a count of 1, so its one four-byte word wins and the result is
    // 5 bytes. The 0 keeps a negative size from making the result less than 1.
    return std::max<qsizetype>({option.size, words, 0}) + 1;
}

OptionValue valueOf(const OptionDescriptor& option, const QByteArray& buffer)
{
    OptionValue value;
    if (option.kind == OptionDescriptor::Kind::String) {
        // Stops at the first zero or at the buffer's end, so a string without a terminator is not
        // read past it.
        value.text = QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
    } else if (carriesWords(option)) {
        // The division drops the spare byte and any partial word: 5 bytes hold one word.
        const qsizetype words = std::min<qsizetype>(option.count, buffer.size() / qsizetype(sizeof(SANE_Word)));
        for (qsizetype w = 0; w < words; ++w) {
            SANE_Word word = 0;
            // Copied rather than cast, since the byte buffer need not be aligned for a word.
            std::memcpy(&word, buffer.constData() + w * sizeof(SANE_Word), sizeof word);
            value.numbers << numberOf(word, option.kind);
        }
    }
    return value;
}

QByteArray bufferOf(const OptionDescriptor& option, const OptionValue& value)
{
    QByteArray buffer(valueBufferSize(option), '\0');
    if (option.kind == OptionDescriptor::Kind::String) {
        // The capacity counts UTF-8 bytes and includes the terminator: size 5 leaves room for 4
        // bytes, sizes 0 and 1 for none. The zeros the buffer was filled with end the string.
        const QByteArray utf8 = value.text.toUtf8().left(std::max(option.size - 1, 0));
        std::copy(utf8.begin(), utf8.end(), buffer.begin());
    } else if (carriesWords(option)) {
        for (int w = 0; w < option.count; ++w) {
            // One number for an option with a count of 3 is written three times, so no element is
            // left at the zero fill.
            const SANE_Word word = wordOf(w < value.numbers.size() ? value.numbers[w] : value.number(), option.kind);
            std::memcpy(buffer.data() + w * sizeof(SANE_Word), &word, sizeof word);
        }
    }
    return buffer;
}

} // namespace vl::scanning::sane
