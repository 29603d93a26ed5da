#pragma once

#include <QString>

#include <cstdint>

namespace vl::twain {

// The protocol's fixed numbers, as a TWAIN source manager and its sources speak them.

// Container kinds (TWON_*).
enum class Container : std::uint16_t { Array = 3, Enumeration = 4, OneValue = 5, Range = 6 };

// Item types (TWTY_*); the value is the code.
enum class ItemType : std::uint16_t {
    Int8 = 0,
    Int16 = 1,
    Int32 = 2,
    UInt8 = 3,
    UInt16 = 4,
    UInt32 = 5,
    Bool = 6,
    Fix32 = 7,
    Frame = 8,
    Str32 = 9,
    Str64 = 10,
    Str128 = 11,
    Str255 = 12,
    Str1024 = 13,
};
constexpr int kItemTypeCount = 14;

// The size in bytes of one item of the type: strings carry their terminating zero (and, for the 32-,
// 64- and 128-byte kinds, one byte of padding).
int itemSize(ItemType type);
bool isStringType(ItemType type);
bool isIntegerType(ItemType type);  // the eight integer kinds and TWTY_BOOL
// "TWTY_INT8" … "TWTY_STR1024".
QString itemTypeName(ItemType type);

// Messages (MSG_*) of the capability operations.
enum class Message : std::uint16_t {
    Get = 0x0001,
    GetCurrent = 0x0002,
    GetDefault = 0x0003,
    Set = 0x0006,
    Reset = 0x0007,
};

// Condition codes (TWCC_*) that explain a failure.
enum class ConditionCode : std::uint16_t {
    Success = 0,
    Bummer = 1,
    LowMemory = 2,
    NoDs = 3,
    OperationError = 5,
    BadCap = 6,
    BadProtocol = 9,
    BadValue = 10,
    SeqError = 11,
    CapUnsupported = 13,
    CapBadOperation = 14,
    CapSeqError = 15,
};

// TWCY_USA; supported groups DG_CONTROL | DG_IMAGE.
constexpr std::uint16_t kCountryUsa = 1;
constexpr std::uint32_t kGroupControl = 0x0001;
constexpr std::uint32_t kGroupImage = 0x0002;

// A fixed-point number: a signed whole part and an unsigned 16-bit fraction in 1/65536.
struct Fix32 {
    std::int16_t Whole = 0;
    std::uint16_t Frac = 0;

    // Held at the ends of the 16-bit whole part; not a number gives zero.
    static Fix32 fromDouble(double value);
    double toDouble() const;
    bool operator==(const Fix32&) const = default;
};

// Who is talking: the application presenting itself to the source manager, or a source.
struct Identity {
    std::uint16_t MajorNum = 0;
    std::uint16_t MinorNum = 0;
    std::uint16_t Language = 0;
    std::uint16_t Country = 0;
    QString Info;  // the version text
    std::uint32_t SupportedGroups = 0;
    QString Manufacturer;
    QString ProductFamily;
    QString ProductName;
};

// Capability codes the program itself names: those the scanner layer serves and those whose values
// the console shows by name. The console's table holds all of them.
namespace cap {
constexpr std::uint16_t XferCount = 0x0001;
constexpr std::uint16_t Compression = 0x0100;
constexpr std::uint16_t PixelType = 0x0101;
constexpr std::uint16_t Units = 0x0102;
constexpr std::uint16_t XferMech = 0x0103;
constexpr std::uint16_t FeederEnabled = 0x1002;
constexpr std::uint16_t SupportedCaps = 0x1005;
constexpr std::uint16_t Indicators = 0x100B;
constexpr std::uint16_t Duplex = 0x1012;
constexpr std::uint16_t JobControl = 0x1017;
constexpr std::uint16_t Alarms = 0x1018;
constexpr std::uint16_t Language = 0x102C;
constexpr std::uint16_t Brightness = 0x1101;
constexpr std::uint16_t Contrast = 0x1103;
constexpr std::uint16_t Filter = 0x1106;
constexpr std::uint16_t ImageFileFormat = 0x110C;
constexpr std::uint16_t LightSource = 0x110E;
constexpr std::uint16_t Orientation = 0x1110;
constexpr std::uint16_t PhysicalWidth = 0x1111;
constexpr std::uint16_t PhysicalHeight = 0x1112;
constexpr std::uint16_t XResolution = 0x1118;
constexpr std::uint16_t YResolution = 0x1119;
constexpr std::uint16_t BitOrder = 0x111C;
constexpr std::uint16_t LightPath = 0x111E;
constexpr std::uint16_t PixelFlavor = 0x111F;
constexpr std::uint16_t PlanarChunky = 0x1120;
constexpr std::uint16_t SupportedSizes = 0x1122;
constexpr std::uint16_t BitDepthReduction = 0x112C;
constexpr std::uint16_t AudioFileFormat = 0x1201;
constexpr std::uint16_t AudioXferMech = 0x1202;
} // namespace cap

// Pixel types (TWPT_*) and units (TWUN_*) the scanner layer maps.
constexpr std::uint16_t kPixelBw = 0;
constexpr std::uint16_t kPixelGray = 1;
constexpr std::uint16_t kPixelRgb = 2;
constexpr std::uint16_t kUnitInches = 0;

} // namespace vl::twain
