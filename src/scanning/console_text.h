#pragma once

#include "scanning/tw_value.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vl::twain {

// The numbers of the capability console as the user's locale writes them: its decimal separator,
// no group separators (a point on a comma locale is not a number).
QLocale consoleLocale();

// How the console shows one value of a capability: integers in decimal, TW_FIX32 with the locale's
// decimal separator, strings as they are; then TRUE/FALSE as "True"/"False", capability codes of
// CAP_SUPPORTEDCAPS and the named values of the capabilities that have them by name.
QString displayText(std::uint16_t capability, const TwValue& value, const QLocale& locale = consoleLocale());

// The text a value to set is read from: "TRUE" (any case) for TWTY_BOOL gives "1", anything else "0";
// a value name of the capability gives its number; any other text stays as it is.
QString substitutedText(std::uint16_t capability, ItemType type, const QString& text);

// A value of the item type from the text: integers in decimal and TW_FIX32 as a decimal number (0 when
// the text is no finite number), strings cut to their capacity; TWTY_FRAME and TWTY_STR1024 stay zero-filled.
TwValue valueFromText(std::uint16_t capability, ItemType type, const QString& text, const QLocale& locale = consoleLocale());

// A range's number from its text; nothing when it is not a decimal number in the locale.
std::optional<double> rangeNumberFromText(std::uint16_t capability, ItemType type, const QString& text,
                                          const QLocale& locale = consoleLocale());

// The lines of an answer: the capability's name, "ItemType = " + `itemTypeText`, then the values by
// container (positions counted from 1).
QStringList answerLines(const QString& capabilityName, const QString& itemTypeText, const TwCapability& answer,
                        const QLocale& locale = consoleLocale());

} // namespace vl::twain
