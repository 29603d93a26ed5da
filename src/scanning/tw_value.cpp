/*
 * Converts single capability values to and from the little-endian bytes the protocol carries, and
 * packs them into containers. The constructor fixes a value's length by its item type, and the
 * makers then fill those bytes in place. The readers go by the stored type, so asking for a kind
 * that does not fit gives a converted number, zero or empty text rather than an error. The
 * container makers store what they are given, without checking that items match the type.
 */
#include "scanning/tw_value.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace vl::twain {

TwValue::TwValue(ItemType type) : m_type(type), m_bytes(itemSize(type), '\0') {}

TwValue TwValue::ofInteger(ItemType type, qint64 value)
{
    TwValue item(type);
    if (type == ItemType::Fix32) return ofFix32(Fix32::fromDouble(double(value)));
    if (!isIntegerType(type)) return item;
    // The low bytes come first after the conversion, so copying the type's length keeps the low
    // part and drops the rest: 300 as UInt8 is 0x012C and stores 0x2C, which reads back as 44.
    const quint64 little = qToLittleEndian(static_cast<quint64>(value));
    std::memcpy(item.m_bytes.data(), &little, static_cast<std::size_t>(item.m_bytes.size()));
    return item;
}

TwValue TwValue::ofFix32(Fix32 value)
{
    TwValue item(ItemType::Fix32);
    const auto whole = qToLittleEndian(static_cast<quint16>(value.Whole));
    const auto frac = qToLittleEndian(value.Frac);
    std::memcpy(item.m_bytes.data(), &whole, 2);
    std::memcpy(item.m_bytes.data() + 2, &frac, 2);
    return item;
}

TwValue TwValue::ofString(ItemType type, const QByteArray& text)
{
    TwValue item(type);
    if (!isStringType(type)) return item;
    // Leaves at least the last byte zero as terminator: a 34-byte type takes up to 33 bytes of
    // text.
    const qsizetype kept = std::min<qsizetype>(text.size(), item.m_bytes.size() - 1);
    std::memcpy(item.m_bytes.data(), text.constData(), static_cast<std::size_t>(kept));
    return item;
}

qint64 TwValue::toInteger() const
{
    if (m_type == ItemType::Fix32) return toFix32().Whole;
    quint64 little = 0;
    if (!isIntegerType(m_type)) return 0;
    std::memcpy(&little, m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()));
    const quint64 raw = qFromLittleEndian(little);
    // The cast to the exact width brings the sign back: -2 as Int16 is stored as FE FF, read as
    // 65534 and returned as -2.
    switch (m_type) {
    case ItemType::Int8: return static_cast<std::int8_t>(raw);
    case ItemType::Int16: return static_cast<std::int16_t>(raw);
    case ItemType::Int32: return static_cast<std::int32_t>(raw);
    case ItemType::UInt8: return static_cast<std::uint8_t>(raw);
    case ItemType::UInt32: return static_cast<std::uint32_t>(raw);
    default: return static_cast<std::uint16_t>(raw);  // TWTY_UINT16, TWTY_BOOL
    }
}

Fix32 TwValue::toFix32() const
{
    // This and toInteger hand over to each other without looping, since toInteger calls back only
    // for Fix32. A string type ends up as zero.
    if (m_type != ItemType::Fix32) return Fix32::fromDouble(double(toInteger()));
    const auto whole = qFromLittleEndian<quint16>(m_bytes.mid(0, 2).leftJustified(2, '\0').constData());
    const auto frac = qFromLittleEndian<quint16>(m_bytes.mid(2, 2).leftJustified(2, '\0').constData());
    return {static_cast<std::int16_t>(whole), frac};
}

double TwValue::toDouble() const
{
    return m_type == ItemType::Fix32 ? toFix32().toDouble() : double(toInteger());
}

QByteArray TwValue::toText() const
{
    if (!isStringType(m_type)) return {};
    const qsizetype end = m_bytes.indexOf('\0');
    return end < 0 ? m_bytes : m_bytes.left(end);
}

TwCapability TwCapability::oneValue(std::uint16_t cap, const TwValue& value)
{
    TwCapability c;
    c.Cap = cap;
    c.ConType = Container::OneValue;
    c.Type = value.type();
    c.Items = {value};
    return c;
}

TwCapability TwCapability::array(std::uint16_t cap, ItemType type, QVector<TwValue> items)
{
    TwCapability c;
    c.Cap = cap;
    c.ConType = Container::Array;
    c.Type = type;
    c.Items = std::move(items);
    return c;
}

TwCapability TwCapability::enumeration(std::uint16_t cap, ItemType type, QVector<TwValue> items, int current,
                                       int deflt)
{
    TwCapability c = array(cap, type, std::move(items));
    c.ConType = Container::Enumeration;
    c.CurrentIndex = current;
    c.DefaultIndex = deflt;
    return c;
}

TwCapability TwCapability::range(std::uint16_t cap, const TwRange& range)
{
    TwCapability c;
    c.Cap = cap;
    c.ConType = Container::Range;
    // The range's item type is taken from Current alone; Items stays empty.
    c.Type = range.Current.type();
    c.Range = range;
    return c;
}

} // namespace vl::twain
