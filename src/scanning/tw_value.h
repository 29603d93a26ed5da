#pragma once

#include "scanning/twain_types.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

namespace vl::twain {

// One item of a capability as the protocol carries it: its item type and exactly that type's number
// of bytes (integers little-endian, strings zero-terminated and zero-filled).
class TwValue {
public:
    TwValue() : TwValue(ItemType::UInt16) {}
    explicit TwValue(ItemType type);  // all bytes zero

    static TwValue ofInteger(ItemType type, qint64 value);
    static TwValue ofFix32(Fix32 value);
    // At most size − 1 bytes of the text; zeros after it.
    static TwValue ofString(ItemType type, const QByteArray& text);

    ItemType type() const { return m_type; }
    const QByteArray& bytes() const { return m_bytes; }

    qint64 toInteger() const;  // the integer kinds (sign by kind); the whole part of a TWTY_FIX32
    Fix32 toFix32() const;     // TWTY_FIX32 as it is; the integer kinds as a whole number
    double toDouble() const;
    QByteArray toText() const;  // the bytes up to the first zero

    bool operator==(const TwValue&) const = default;

private:
    ItemType m_type;
    QByteArray m_bytes;
};

// The values of a range container.
struct TwRange {
    TwValue Min, Max, Step, Default, Current;
};

// A capability request or answer: the capability's code and its container.
struct TwCapability {
    std::uint16_t Cap = 0;
    Container ConType = Container::OneValue;
    ItemType Type = ItemType::UInt16;
    // One value, or the array's and the enumeration's items.
    QVector<TwValue> Items;
    int CurrentIndex = 0;  // enumeration
    int DefaultIndex = 0;  // enumeration
    TwRange Range;         // range

    static TwCapability oneValue(std::uint16_t cap, const TwValue& value);
    static TwCapability array(std::uint16_t cap, ItemType type, QVector<TwValue> items);
    static TwCapability enumeration(std::uint16_t cap, ItemType type, QVector<TwValue> items, int current, int deflt);
    static TwCapability range(std::uint16_t cap, const TwRange& range);
};

} // namespace vl::twain
