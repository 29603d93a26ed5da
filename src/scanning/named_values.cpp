/*
 * Links the numbers of twenty capabilities with their symbolic names. Each capability points to a
 * list of name and number pairs, and namesOf picks that list for the four public functions.
 * Numbers are searched for, never used as positions, so a list may have gaps or several names for
 * one number. Names must be written in capitals, because valueOfName raises only the typed text to
 * upper case.
 */
#include "scanning/named_values.h"

#include "scanning/twain_types.h"

#include <array>

namespace vl::twain {

namespace {

constexpr NamedValue kPixelTypes[] = {{"TWPT_BW", 0},   {"TWPT_GRAY", 1}, {"TWPT_RGB", 2},
                                      {"TWPT_PALETTE", 3}, {"TWPT_CMY", 4}, {"TWPT_CMYK", 5},
                                      {"TWPT_YUV", 6},  {"TWPT_YUVK", 7}, {"TWPT_CIEXYZ", 8}};
constexpr NamedValue kFileFormats[] = {
    {"TWFF_TIFF", 0}, {"TWFF_PICT", 1}, {"TWFF_BMP", 2}, {"TWFF_XBM", 3}, {"TWFF_JFIF", 4}};
constexpr NamedValue kCompressions[] = {{"TWCP_NONE", 0},     {"TWCP_PACKBITS", 1}, {"TWCP_GROUP31D", 2},
                                        {"TWCP_GROUP31DEOL", 3}, {"TWCP_GROUP32D", 4}, {"TWCP_GROUP4", 5},
                                        {"TWCP_JPEG", 6},     {"TWCP_LZW", 7},      {"TWCP_JBIG", 8}};
constexpr NamedValue kLanguages[] = {{"TWLG_DAN", 0}, {"TWLG_DUT", 1},  {"TWLG_ENG", 2},  {"TWLG_FCF", 3},
                                     {"TWLG_FIN", 4}, {"TWLG_FRN", 5},  {"TWLG_GER", 6},  {"TWLG_ICE", 7},
                                     {"TWLG_ITN", 8}, {"TWLG_NOR", 9},  {"TWLG_POR", 10}, {"TWLG_SPA", 11},
                                     {"TWLG_SWE", 12}, {"TWLG_USA", 13}};
constexpr NamedValue kBitOrders[] = {{"TWBO_LSBFIRST", 0}, {"TWBO_MSBFIRST", 1}};
constexpr NamedValue kFilters[] = {{"TWFT_RED", 0},   {"TWFT_GREEN", 1},   {"TWFT_BLUE", 2},
                                   {"TWFT_NONE", 3},  {"TWFT_WHITE", 4},   {"TWFT_CYAN", 5},
                                   {"TWFT_MAGENTA", 6}, {"TWFT_YELLOW", 7}, {"TWFT_BLACK", 8}};
constexpr NamedValue kLightPaths[] = {{"TWLP_REFLECTIVE", 0}, {"TWLP_TRANSMISSIVE", 1}};
constexpr NamedValue kLightSources[] = {{"TWLS_RED", 0},   {"TWLS_GREEN", 1}, {"TWLS_BLUE", 2}, {"TWLS_NONE", 3},
                                        {"TWLS_WHITE", 4}, {"TWLS_UV", 5},    {"TWLS_IR", 6}};
// Portrait and landscape are the standard's other names for no rotation and a quarter turn.
constexpr NamedValue kOrientations[] = {{"TWOR_ROT0", 0},     {"TWOR_ROT90", 1},    {"TWOR_ROT180", 2},
                                        {"TWOR_ROT270", 3},   {"TWOR_PORTRAIT", 0}, {"TWOR_LANDSCAPE", 3}};
constexpr NamedValue kPlanarChunky[] = {{"TWPC_CHUNKY", 0}, {"TWPC_PLANAR", 1}};
// Serves both the image and the audio transfer mechanism, so a name added here appears for both.
constexpr NamedValue kTransferMechanisms[] = {
    {"TWSX_NATIVE", 0}, {"TWSX_FILE", 1}, {"TWSX_MEMORY", 2}, {"TWSX_FILE2", 3}};
constexpr NamedValue kPixelFlavors[] = {{"TWPF_CHOCOLATE", 0}, {"TWPF_VANILLA", 1}};
constexpr NamedValue kUnits[] = {{"TWUN_INCHES", 0}, {"TWUN_CENTIMETERS", 1}, {"TWUN_PICAS", 2},
                                 {"TWUN_POINTS", 3}, {"TWUN_TWIPS", 4},       {"TWUN_PIXELS", 5}};
// 8 is left out, so that value has no name here and displayText shows the plain number.
constexpr NamedValue kSupportedSizes[] = {
    {"TWSS_NONE", 0},      {"TWSS_A4LETTER", 1},     {"TWSS_B5LETTER", 2}, {"TWSS_USLETTER", 3},
    {"TWSS_USLEGAL", 4},   {"TWSS_A5", 5},           {"TWSS_B4", 6},       {"TWSS_B6", 7},
    {"TWSS_USLEDGER", 9},  {"TWSS_USEXECUTIVE", 10}, {"TWSS_A3", 11},      {"TWSS_B3", 12},
    {"TWSS_A6", 13},       {"TWSS_C4", 14},          {"TWSS_C5", 15},      {"TWSS_C6", 16}};
constexpr NamedValue kBitDepthReductions[] = {
    {"TWBR_THRESHOLD", 0}, {"TWBR_HALFTONE", 1}, {"TWBR_CUSTHALFTONE", 2}, {"TWBR_DIFFUSION", 3}};
constexpr NamedValue kDuplexes[] = {{"TWDX_NONE", 0}, {"TWDX_1PASSDUPLEX", 1}, {"TWDX_2PASSDUPLEX", 2}};
constexpr NamedValue kJobControls[] = {
    {"TWJC_NONE", 0}, {"TWJC_JSIC", 1}, {"TWJC_JSIS", 2}, {"TWJC_JSXC", 3}, {"TWJC_JSXS", 4}};
// The numbers jump from 1 to 3: TWAF_AU is third in the list yet stands for 3, so a pair's number
// can't be taken from its position.
constexpr NamedValue kAudioFormats[] = {{"TWAF_WAV", 0}, {"TWAF_AIFF", 1}, {"TWAF_AU", 3}, {"TWAF_SND", 4}};
constexpr NamedValue kAlarms[] = {{"TWAL_ALARM", 0},      {"TWAL_FEEDERERROR", 1}, {"TWAL_FEEDERWARNING", 2},
                                  {"TWAL_BARCODE", 3},    {"TWAL_DOUBLEFEED", 4},  {"TWAL_JAM", 5},
                                  {"TWAL_PATCHCODE", 6},  {"TWAL_POWER", 7},       {"TWAL_SKEW", 8}};

// `names` only views one of the arrays above, which live as long as the program; two rows may
// share one array.
struct NamedTable {
    std::uint16_t capability;
    std::span<const NamedValue> names;
};

// The count is fixed: a new row needs a larger one, and a spare row would be left with capability
// 0 and no names.
constexpr std::array<NamedTable, 20> kTables{{
    {cap::PixelType, kPixelTypes},
    {cap::ImageFileFormat, kFileFormats},
    {cap::Compression, kCompressions},
    {cap::Language, kLanguages},
    {cap::BitOrder, kBitOrders},
    {cap::Filter, kFilters},
    {cap::LightPath, kLightPaths},
    {cap::LightSource, kLightSources},
    {cap::Orientation, kOrientations},
    {cap::PlanarChunky, kPlanarChunky},
    {cap::XferMech, kTransferMechanisms},
    {cap::PixelFlavor, kPixelFlavors},
    {cap::Units, kUnits},
    {cap::SupportedSizes, kSupportedSizes},
    {cap::BitDepthReduction, kBitDepthReductions},
    {cap::Duplex, kDuplexes},
    {cap::JobControl, kJobControls},
    {cap::AudioFileFormat, kAudioFormats},
    {cap::AudioXferMech, kTransferMechanisms},
    {cap::Alarms, kAlarms},
}};

// A capability without a list gives an empty span, so callers loop over nothing and need no test
// of their own.
std::span<const NamedValue> namesOf(std::uint16_t capability)
{
    for (const NamedTable& table : kTables)
        if (table.capability == capability) return table.names;
    return {};
}

} // namespace

bool hasNamedValues(std::uint16_t capability) { return !namesOf(capability).empty(); }

// Names come in list order, with second names for a number kept: the orientation gives six names
// for four numbers.
QStringList valueNames(std::uint16_t capability)
{
    QStringList names;
    for (const NamedValue& named : namesOf(capability)) names << QLatin1String(named.name);
    return names;
}

QString nameOfValue(std::uint16_t capability, qint64 value)
{
    QString name;
    // There is no early exit, so the last name of a number wins: orientation 0 meets TWOR_ROT0
    // first but comes out as TWOR_PORTRAIT, and 3 comes out as TWOR_LANDSCAPE. The order within a
    // list therefore decides which name is shown.
    for (const NamedValue& named : namesOf(capability))
        if (named.value == value) name = QLatin1String(named.name);
    return name;
}

// Several names can lead to one number, so a text may come back changed: "twor_rot270" gives 3,
// which nameOfValue shows as TWOR_LANDSCAPE.
std::optional<std::uint16_t> valueOfName(std::uint16_t capability, const QString& text)
{
    const QString upper = text.toUpper();
    for (const NamedValue& named : namesOf(capability))
        if (upper == QLatin1String(named.name)) return named.value;
    // Plain digits such as "3" end here too; substitutedText then passes them on unchanged.
    return std::nullopt;
}

} // namespace vl::twain
