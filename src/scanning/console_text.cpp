/*
 * Converts between capability values and the text of the console, in both directions. For display,
 * answerLines lays out an answer by its container and passes each value through displayText, which
 * picks the form by item type and then looks for a name. For input, substitutedText first turns
 * names into numbers, and valueFromText or rangeNumberFromText then parses the result. Both
 * directions need the same locale, since its decimal separator is written in one and expected in
 * the other.
 */
#include "scanning/console_text.h"

#include "scanning/capability_table.h"
#include "scanning/named_values.h"

#include <cmath>

namespace vl::twain {

namespace {

constexpr int kFractionDigits = 4;  // 1/65536 shown to a ten-thousandth

// Whole part, separator, fraction: "300.0", "-0.5", "12.25".
QString fix32Text(Fix32 value, const QLocale& locale)
{
    // 300 is first written as 300.0000 and loses zeros until one digit follows the separator;
    // 1/65536 rounds to 0.0000 and shows as 0.0.
    QString text = locale.toString(value.toDouble(), 'f', kFractionDigits);
    const QChar point = locale.decimalPoint().at(0);
    while (text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != point) text.chop(1);
    return text;
}

// The four edges of a TW_FRAME: left, top, right, bottom.
QString frameText(const TwValue& value, const QLocale& locale)
{
    QStringList sides;
    const QByteArray& bytes = value.bytes();
    // Joins two bytes, low byte first. Each side takes four bytes, a signed whole part and then a
    // fraction in 65536ths: 08 00 00 80 is 8 and 32768/65536, shown as 8.5.
    const auto word = [&bytes](int at) { return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    for (int i = 0; i < 4; ++i)
        sides << fix32Text({static_cast<std::int16_t>(word(4 * i)), word(4 * i + 2)}, locale);
    return sides.join(QLatin1Char(' '));
}

} // namespace

QLocale consoleLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QString displayText(std::uint16_t capability, const TwValue& value, const QLocale& locale)
{
    const ItemType type = value.type();
    if (type == ItemType::Fix32) return fix32Text(value.toFix32(), locale);
    if (type == ItemType::Frame) return frameText(value, locale);
    if (isStringType(type)) return QString::fromUtf8(value.toText());

    const qint64 number = value.toInteger();
    if (type == ItemType::Bool) return number == 1 ? QStringLiteral("True") : QStringLiteral("False");
    // Without the sign test the cast would let -65535 wrap to 0x0001 and show as CAP_XFERCOUNT.
    if (capability == cap::SupportedCaps)
        if (const CapabilityEntry* entry = capabilityByCode(static_cast<std::uint16_t>(number)); entry && number >= 0)
            return QLatin1String(entry->name);
    if (const QString name = nameOfValue(capability, number); !name.isEmpty()) return name;
    return QString::number(number);
}

QString substitutedText(std::uint16_t capability, ItemType type, const QString& text)
{
    if (type == ItemType::Bool) return text.toUpper() == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
    if (const std::optional<std::uint16_t> named = valueOfName(capability, text)) return QString::number(*named);
    return text;
}

TwValue valueFromText(std::uint16_t capability, ItemType type, const QString& text, const QLocale& locale)
{
    // Names are replaced before blanks are trimmed: "twpt_rgb" for the pixel type becomes 2, but
    // with a blank in front it matches no name, fails as a number and gives 0.
    const QString substituted = substitutedText(capability, type, text);
    if (isStringType(type)) return type == ItemType::Str1024 ? TwValue(type) : TwValue::ofString(type, substituted.toUtf8());
    if (type == ItemType::Fix32) {
        bool ok = false;
        const double number = locale.toDouble(substituted.trimmed(), &ok);
        return TwValue::ofFix32(Fix32::fromDouble(ok && std::isfinite(number) ? number : 0.0));
    }
    if (isIntegerType(type)) {
        bool ok = false;
        const qint64 number = substituted.trimmed().toLongLong(&ok, 10);
        return TwValue::ofInteger(type, ok ? number : 0);
    }
    return TwValue(type);
}

std::optional<double> rangeNumberFromText(std::uint16_t capability, ItemType type, const QString& text,
                                          const QLocale& locale)
{
    bool ok = false;
    const double number = locale.toDouble(substitutedText(capability, type, text).trimmed(), &ok);
    // Unlike valueFromText, which falls back to 0, unreadable text is reported to the caller.
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

QStringList answerLines(const QString& capabilityName, const QString& itemTypeText, const TwCapability& answer,
                        const QLocale& locale)
{
    QStringList lines{capabilityName, QStringLiteral("ItemType = ") + itemTypeText};
    const auto shown = [&](const TwValue& value) { return displayText(answer.Cap, value, locale); };
    const auto positions = [&] {
        for (qsizetype k = 0; k < answer.Items.size(); ++k)
            lines << QString::number(k + 1) + QStringLiteral(" = ") + shown(answer.Items[k]);
    };
    // CurrentIndex and DefaultIndex count from 0 while the listed positions count from 1, so index
    // 2 is the value on the line "3 = ". An index outside the items, as with an empty answer,
    // gives an empty text.
    const auto at = [&](int index) { return index >= 0 && index < answer.Items.size() ? shown(answer.Items[index]) : QString(); };
    switch (answer.ConType) {
    case Container::Array: positions(); break;
    case Container::Enumeration:
        lines << QStringLiteral("Current = ") + at(answer.CurrentIndex) << QStringLiteral("Default = ") + at(answer.DefaultIndex);
        positions();
        break;
    case Container::OneValue: lines << QStringLiteral("Value = ") + at(0); break;
    case Container::Range:
        lines << QStringLiteral("Min = ") + shown(answer.Range.Min) << QStringLiteral("Step = ") + shown(answer.Range.Step)
              << QStringLiteral("Max = ") + shown(answer.Range.Max) << QStringLiteral("Current = ") + shown(answer.Range.Current)
              << QStringLiteral("Defaukt = ") + shown(answer.Range.Default);
        break;
    }
    return lines;
}

} // namespace vl::twain
