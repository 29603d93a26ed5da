#include "scanning/twain_types.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl::twain {

namespace {

struct ItemTypeInfo {
    const char* name;
    int size;
};

constexpr std::array<ItemTypeInfo, kItemTypeCount> kItemTypes{{
    {"TWTY_INT8", 1},
    {"TWTY_INT16", 2},
    {"TWTY_INT32", 4},
    {"TWTY_UINT8", 1},
    {"TWTY_UINT16", 2},
    {"TWTY_UINT32", 4},
    {"TWTY_BOOL", 2},
    {"TWTY_FIX32", 4},
    {"TWTY_FRAME", 16},
    {"TWTY_STR32", 34},
    {"TWTY_STR64", 66},
    {"TWTY_STR128", 130},
    {"TWTY_STR255", 256},
    {"TWTY_STR1024", 1026},
}};

const ItemTypeInfo& info(ItemType type)
{
    const auto index = static_cast<std::size_t>(type);
    return kItemTypes[index < kItemTypes.size() ? index : 0];
}

} // namespace

int itemSize(ItemType type) { return info(type).size; }

bool isStringType(ItemType type) { return type >= ItemType::Str32 && type <= ItemType::Str1024; }

bool isIntegerType(ItemType type) { return type <= ItemType::Bool; }

QString itemTypeName(ItemType type) { return QLatin1String(info(type).name); }

Fix32 Fix32::fromDouble(double value)
{
    // Not a number has no place on the scale: it reads as zero, as text that is no number does.
    if (std::isnan(value)) return {};
    // The whole part is 16 bits wide: larger numbers are held at its ends.
    const double held = std::clamp(value, -32768.0, 32767.0 + 65535.0 / 65536.0);
    const auto scaled = static_cast<std::int32_t>(std::lround(held * 65536.0));
    Fix32 fix;
    fix.Whole = static_cast<std::int16_t>(scaled >> 16);
    fix.Frac = static_cast<std::uint16_t>(scaled & 0xFFFF);
    return fix;
}

double Fix32::toDouble() const { return Whole + Frac / 65536.0; }

} // namespace vl::twain
