/*
 * Splits a journal text by measuring digit runs: parseJournal() takes one run per event, cuts it
 * after the stamp and steps past the ";". It stops at the first fault, which faultAt() words with
 * its offset.
 */
#include "refservice/journal.h"

#include "refservice/ascii_digits.h"

namespace vl::refservice {

namespace {

constexpr size_t kStampDigits = 17;
constexpr size_t kMaxCodeDigits = 9;  // keeps the code well inside 64 bits; real codes have two digits

size_t countDigits(std::string_view text, size_t from)
{
    size_t end = from;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - from;
}

std::string faultAt(size_t offset, const char* what)
{
    return std::string(what) + " at offset " + std::to_string(offset);
}

} // namespace

JournalParse parseJournal(std::string_view text)
{
    JournalParse result;
    size_t pos = 0;
    while (pos < text.size()) {
        // The stamp and the code are both digit runs; the stamp is the first 17 of them.
        const size_t digits = countDigits(text, pos);
        // A run of exactly 17 digits is a stamp without a code, so it is refused too, with its own
        // message.
        if (digits <= kStampDigits) {
            result.error = faultAt(pos, digits < kStampDigits ? "expected a 17-digit stamp" : "expected an event code");
            break;
        }
        const size_t codeDigits = digits - kStampDigits;
        if (codeDigits > kMaxCodeDigits) {
            result.error = faultAt(pos + kStampDigits, "event code too long");
            break;
        }
        const size_t end = pos + digits;
        if (end >= text.size() || text[end] != ';') {
            result.error = faultAt(end, "expected ';'");
            break;
        }
        // For "2024050112000000012;" the run has 19 digits: the first 17 are the stamp, the code
        // is 12. The stamp is not checked to be a real date.
        result.events.push_back({std::string(text.substr(pos, kStampDigits)),
                                 std::stoll(std::string(text.substr(pos + kStampDigits, codeDigits)))});
        pos = end + 1;
    }
    // A fault in a later event also drops those already read.
    if (!result.ok())
        result.events.clear();
    return result;
}

} // namespace vl::refservice
