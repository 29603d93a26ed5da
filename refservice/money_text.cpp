/*
 * Decides whether a text is an amount by counting digits on both sides of an optional separator,
 * without converting anything.
 */
#include "refservice/money_text.h"

namespace vl::refservice {

namespace {

constexpr size_t kMaxDecimals = 4;
// With four decimals that is at most 10^18 - 1 ten-thousandths, below the 64-bit limit of about
// 9.22 * 10^18.
constexpr size_t kMaxWholeDigits = 14;  // the clients hold money as a 64-bit count of ten-thousandths

size_t digitRun(std::string_view text, size_t from)
{
    size_t at = from;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at - from;
}

} // namespace

bool isMoneyText(std::string_view text)
{
    const size_t whole = digitRun(text, 0);
    if (whole == 0 || whole > kMaxWholeDigits)
        return false;
    if (whole == text.size())
        return true;
    if (text[whole] != '.' && text[whole] != ',')
        return false;
    const size_t decimals = digitRun(text, whole + 1);
    // "12.5" gives 2 + 1 + 1 = 4, its length; "12.5x" is one longer and fails, and "3." has no
    // decimals.
    return decimals >= 1 && decimals <= kMaxDecimals && whole + 1 + decimals == text.size();
}

} // namespace vl::refservice
