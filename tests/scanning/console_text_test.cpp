/*
 * Pins down how scanner capability values turn into console text and back. displayText and
 * answerLines go from values to text, valueFromText and rangeNumberFromText from text to values,
 * and the capability's code and item type decide which form applies. The two ways back differ on
 * unreadable input: the first falls back to a zero value, the second returns nothing. Locales are
 * passed in by each test, so the results do not depend on the machine's settings.
 */
#include "scanning/console_text.h"

#include "scanning/capability_table.h"
#include "scanning/named_values.h"

#include "test_scanner.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace vl::twain;

namespace {

// Without these options 1200 would print with a group separator, as "1,200.0", and typed text
// holding one could be accepted.
const QLocale kEnglish = [] {
    QLocale l(QLocale::English, QLocale::UnitedStates);
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}();
// In German the comma marks decimals and the dot separates groups. Rejecting group separators is
// what makes "1.5" unreadable here rather than a different number.
const QLocale kGerman = [] {
    QLocale l(QLocale::German, QLocale::Germany);
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}();

TwValue u16(qint64 v) { return TwValue::ofInteger(ItemType::UInt16, v); }
TwValue fix(double v) { return TwValue::ofFix32(Fix32::fromDouble(v)); }

TEST(CapabilityTable, HoldsEveryCapabilityOnceWithTheStandardsCodes)
{
    // A set drops duplicates, so a table of 124 entries whose code and name sets also have 124
    // members holds no code or name twice.
    EXPECT_EQ(capabilityTable().size(), 124u);
    std::set<std::uint16_t> codes;
    std::set<QString> names;
    for (const CapabilityEntry& entry : capabilityTable()) {
        codes.insert(entry.code);
        names.insert(QLatin1String(entry.name));
    }
    EXPECT_EQ(codes.size(), 124u);
    EXPECT_EQ(names.size(), 124u);
    EXPECT_EQ(capabilityByName("TIME_BETWEENCAPTURES")->code, 0x101C);
    EXPECT_EQ(capabilityByName("CAP_AUTHOR")->itemType, ItemType::Str128);
    EXPECT_EQ(capabilityByName("ICAP_FRAMES")->itemType, ItemType::Frame);
    EXPECT_EQ(capabilityByName("icap_xresolution"), nullptr) << "the console's names are exact";
    EXPECT_EQ(sortedCapabilityNames().first(), "ACAP_AUDIOFILEFORMAT");
}

TEST(ConsoleText, ValuesShowAsNumbersNamesOrWords)
{
    struct Case {
        std::uint16_t cap;
        TwValue value;
        const char* shown;
    };
    // The capability decides how a number reads: 3 is a name under Orientation, and 0x1118 under
    // SupportedCaps is the name of the capability with that code. A number without a name is shown
    // in decimal, such as 0x8001 as 32769. Fix32 values keep at least one decimal place.
    const Case cases[] = {
        {cap::Orientation, u16(0), "TWOR_PORTRAIT"},   // shares 0 with TWOR_ROT0: the later name
        {cap::Orientation, u16(3), "TWOR_LANDSCAPE"},  // shares 3 with TWOR_ROT270
        {cap::Orientation, u16(1), "TWOR_ROT90"},
        {0x1122, u16(8), "8"},                         // ICAP_SUPPORTEDSIZES has no name for 8
        {cap::SupportedCaps, u16(0x1118), "ICAP_XRESOLUTION"},
        {cap::SupportedCaps, u16(0x8001), "32769"},    // a code of the source's own
        {cap::Indicators, TwValue::ofInteger(ItemType::Bool, 1), "True"},
        {cap::Indicators, TwValue::ofInteger(ItemType::Bool, 0), "False"},
        {cap::XResolution, fix(300), "300.0"},
        {cap::XResolution, fix(300.5), "300.5"},
        {cap::Brightness, fix(-0.5), "-0.5"},
        {0x0001, TwValue::ofInteger(ItemType::Int16, -1), "-1"},
        {0x1000, TwValue::ofString(ItemType::Str128, "Jane Doe"), "Jane Doe"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayText(c.cap, c.value, kEnglish), c.shown) << c.shown;
    EXPECT_EQ(displayText(cap::XResolution, fix(300.5), kGerman), "300,5");
}

TEST(ConsoleText, TextsBecomeValuesOfTheCapabilitysItemType)
{
    struct Case {
        std::uint16_t cap;
        ItemType type;
        QString text;
        TwValue value;
    };
    const TwValue yes = TwValue::ofInteger(ItemType::Bool, 1);
    const TwValue no = TwValue::ofInteger(ItemType::Bool, 0);
    // Unreadable text gives zero instead of an error. Only "true", in any case, sets a Bool, so
    // "yes" and "1" both give False. Constant names also ignore case but need their prefix: "RGB"
    // gives 0, while "TWPT_RGB" gives 2. "nan" and "inf" count as unreadable, and text for a Frame
    // leaves the default value.
    const Case cases[] = {
        {cap::Indicators, ItemType::Bool, "TRUE", yes},
        {cap::Indicators, ItemType::Bool, "true", yes},
        {cap::Indicators, ItemType::Bool, "TrUe", yes},
        {cap::Indicators, ItemType::Bool, "yes", no},
        {cap::Indicators, ItemType::Bool, "1", no},
        {cap::Orientation, ItemType::UInt16, "twor_landscape", u16(3)},
        {cap::PixelType, ItemType::UInt16, "TWPT_RGB", u16(2)},
        {cap::PixelType, ItemType::UInt16, "7", u16(7)},
        {cap::PixelType, ItemType::UInt16, "RGB", u16(0)},
        {0x0001, ItemType::Int16, " -1 ", TwValue::ofInteger(ItemType::Int16, -1)},
        {0x0001, ItemType::Int16, "12x", TwValue::ofInteger(ItemType::Int16, 0)},
        {cap::XResolution, ItemType::Fix32, " 300.5", fix(300.5)},
        {cap::XResolution, ItemType::Fix32, "abc", fix(0)},
        {cap::XResolution, ItemType::Fix32, "nan", fix(0)},
        {cap::XResolution, ItemType::Fix32, "inf", fix(0)},
        {0x1109, ItemType::Str32, QString(40, 'h'), TwValue::ofString(ItemType::Str32, QByteArray(33, 'h'))},
        {0x1114, ItemType::Frame, "1 2 3 4", TwValue(ItemType::Frame)},
    };
    for (const Case& c : cases) EXPECT_EQ(valueFromText(c.cap, c.type, c.text, kEnglish), c.value) << c.text.toStdString();

    // A string is cut to its capacity and zero-filled to the type's size.
    const TwValue author = valueFromText(0x1000, ItemType::Str128, QString(200, 'a'), kEnglish);
    // Str128 takes 130 bytes, of which the text may fill 129, so 200 letters are cut and a closing
    // zero byte remains. In the same way Str255 takes 256 bytes, "short" plus 251 zeros.
    EXPECT_EQ(author.bytes().size(), 130);
    EXPECT_EQ(author.toText(), QByteArray(129, 'a'));
    EXPECT_EQ(valueFromText(0x1001, ItemType::Str255, "short", kEnglish).bytes(), QByteArray("short") + QByteArray(251, '\0'));
}

TEST(Fix32, NumbersOutsideItsScaleAreHeldAtItsEndsAndNotANumberIsZero)
{
    // The first part is the whole number rounded down and the second counts 65536ths upwards from
    // it: -1.5 is -2 + 0x8000/65536. Values that are too large, infinities included, stop at the
    // nearest end of the scale instead of wrapping round.
    EXPECT_EQ(Fix32::fromDouble(-1.5), (Fix32{-2, 0x8000}));
    EXPECT_EQ(Fix32::fromDouble(1e9), (Fix32{32767, 0xFFFF}));
    EXPECT_EQ(Fix32::fromDouble(-std::numeric_limits<double>::infinity()), (Fix32{-32768, 0}));
    EXPECT_EQ(Fix32::fromDouble(std::numeric_limits<double>::quiet_NaN()), Fix32{});
}

TEST(ConsoleText, RangeNumbersFollowTheLocalesSeparator)
{
    EXPECT_EQ(rangeNumberFromText(cap::XResolution, ItemType::Fix32, "1.5", kEnglish), 1.5);
    // Returning nothing keeps unreadable text apart from a typed 0, which valueFromText cannot do.
    EXPECT_EQ(rangeNumberFromText(cap::XResolution, ItemType::Fix32, "1.5", kGerman), std::nullopt);
    EXPECT_EQ(rangeNumberFromText(cap::XResolution, ItemType::Fix32, "1,5", kGerman), 1.5);
    EXPECT_EQ(rangeNumberFromText(cap::XResolution, ItemType::Fix32, "", kEnglish), std::nullopt);
    // A Bool is also given as a number here, with "true" as 1.0.
    EXPECT_EQ(rangeNumberFromText(cap::Indicators, ItemType::Bool, "true", kEnglish), 1.0);
}

TEST(ConsoleText, AnswersAreListedByContainer)
{
    // The values are given as minimum, maximum, step, default and current, but they are listed
    // with the step before the maximum and the current value before the default.
    const TwCapability range = TwCapability::range(cap::XResolution, {fix(1), fix(1200), fix(1), fix(50), fix(300)});
    // The lines are compared letter for letter, so the label "Defaukt" belongs to the expected
    // range output, while an enumeration prints "Default".
    EXPECT_EQ(answerLines("ICAP_XRESOLUTION", "TWTY_FIX32", range, kEnglish),
              QStringList({"ICAP_XRESOLUTION", "ItemType = TWTY_FIX32", "Min = 1.0", "Step = 1.0", "Max = 1200.0",
                           "Current = 300.0", "Defaukt = 50.0"}));
    // The last two arguments are positions in the list, not values: 1 picks the second item,
    // TWPT_RGB, as current and 0 picks TWPT_GRAY as default.
    const TwCapability types = TwCapability::enumeration(cap::PixelType, ItemType::UInt16, {u16(1), u16(2)}, 1, 0);
    EXPECT_EQ(answerLines("ICAP_PIXELTYPE", "TWTY_UINT16", types, kEnglish),
              QStringList({"ICAP_PIXELTYPE", "ItemType = TWTY_UINT16", "Current = TWPT_RGB", "Default = TWPT_GRAY",
                           "1 = TWPT_GRAY", "2 = TWPT_RGB"}));
    const TwCapability one = TwCapability::oneValue(cap::Indicators, TwValue::ofInteger(ItemType::Bool, 1));
    EXPECT_EQ(answerLines("CAP_INDICATORS", "TWTY_BOOL", one, kEnglish).last(), "Value = True");
}

} // namespace
