/*
 * Holds the fixed list of capabilities and searches it by name or code. The table is built at
 * compile time and doesn't change, so the spans and pointers handed out stay valid for the whole
 * run and need no release. Entries stand in ascending order of code, but both lookups walk the
 * table from the start and don't rely on that. The array's size is written out: a new entry needs
 * a larger count, and a count set too high would add blank entries with a null name and code 0.
 */
#include "scanning/capability_table.h"

#include <algorithm>
#include <array>

namespace vl::twain {

namespace {

using T = ItemType;

// The standard's codes and item types. The standard's CAP_TIMEBETWEENCAPTURES is listed under the
// name the program has always shown for it.
constexpr std::array<CapabilityEntry, 124> kTable{{
    {"CAP_XFERCOUNT", 0x0001, T::Int16},
    {"ICAP_COMPRESSION", 0x0100, T::UInt16},
    {"ICAP_PIXELTYPE", 0x0101, T::UInt16},
    {"ICAP_UNITS", 0x0102, T::UInt16},
    {"ICAP_XFERMECH", 0x0103, T::UInt16},
    {"CAP_AUTHOR", 0x1000, T::Str128},
    {"CAP_CAPTION", 0x1001, T::Str255},
    {"CAP_FEEDERENABLED", 0x1002, T::Bool},
    {"CAP_FEEDERLOADED", 0x1003, T::Bool},
    {"CAP_TIMEDATE", 0x1004, T::Str32},
    {"CAP_SUPPORTEDCAPS", 0x1005, T::UInt16},
    {"CAP_EXTENDEDCAPS", 0x1006, T::UInt16},
    {"CAP_AUTOFEED", 0x1007, T::Bool},
    {"CAP_CLEARPAGE", 0x1008, T::Bool},
    {"CAP_FEEDPAGE", 0x1009, T::Bool},
    {"CAP_REWINDPAGE", 0x100A, T::Bool},
    {"CAP_INDICATORS", 0x100B, T::Bool},
    {"CAP_SUPPORTEDCAPSEXT", 0x100C, T::Bool},
    {"CAP_PAPERDETECTABLE", 0x100D, T::Bool},
    {"CAP_UICONTROLLABLE", 0x100E, T::Bool},
    {"CAP_DEVICEONLINE", 0x100F, T::Bool},
    {"CAP_AUTOSCAN", 0x1010, T::Bool},
    {"CAP_THUMBNAILENABLED", 0x1011, T::Bool},
    {"CAP_DUPLEX", 0x1012, T::UInt16},
    {"CAP_DUPLEXENABLED", 0x1013, T::Bool},
    {"CAP_ENABLEDSUIONLY", 0x1014, T::Bool},
    {"CAP_CUSTOMDATA", 0x1015, T::Bool},
    {"CAP_ENDUSER", 0x1016, T::UInt32},
    {"CAP_JOBCONTROL", 0x1017, T::UInt16},
    {"CAP_ALARMS", 0x1018, T::UInt16},
    {"CAP_ALARMVOLUME", 0x1019, T::Int32},
    {"CAP_AUTOMATICCAPTURE", 0x101A, T::Int32},
    {"CAP_TIMEBEFOREFIRSTCAPTURE", 0x101B, T::Int32},
    {"TIME_BETWEENCAPTURES", 0x101C, T::Int32},
    {"CAP_CLEARBUFFERS", 0x101D, T::UInt16},
    {"CAP_MAXBATCHBUFFERS", 0x101E, T::UInt32},
    {"CAP_DEVICETIMEDATE", 0x101F, T::Str32},
    {"CAP_POWERSUPPLY", 0x1020, T::Int16},
    {"CAP_CAMERAPREVIEWUI", 0x1021, T::Bool},
    {"CAP_DEVICEEVENT", 0x1022, T::UInt16},
    {"CAP_SERIALNUMBER", 0x1024, T::Str255},
    {"CAP_PRINTER", 0x1026, T::UInt16},
    {"CAP_PRINTERENABLED", 0x1027, T::Bool},
    {"CAP_PRINTERINDEX", 0x1028, T::UInt32},
    {"CAP_PRINTERMODE", 0x1029, T::UInt16},
    {"CAP_PRINTERSTRING", 0x102A, T::Str255},
    {"CAP_PRINTERSUFFIX", 0x102B, T::Str255},
    {"CAP_LANGUAGE", 0x102C, T::UInt16},
    {"CAP_FEEDERALIGNMENT", 0x102D, T::UInt16},
    {"CAP_FEEDERORDER", 0x102E, T::UInt16},
    {"CAP_REACQUIREALLOWED", 0x1030, T::Bool},
    {"CAP_BATTERYMINUTES", 0x1032, T::Int32},
    {"CAP_BATTERYPERCENTAGE", 0x1033, T::Int16},
    {"ICAP_AUTOBRIGHT", 0x1100, T::Bool},
    {"ICAP_BRIGHTNESS", 0x1101, T::Fix32},
    {"ICAP_CONTRAST", 0x1103, T::Fix32},
    {"ICAP_CUSTHALFTONE", 0x1104, T::UInt8},
    {"ICAP_EXPOSURETIME", 0x1105, T::Fix32},
    {"ICAP_FILTER", 0x1106, T::UInt16},
    {"ICAP_FLASHUSED", 0x1107, T::Bool},
    {"ICAP_GAMMA", 0x1108, T::Fix32},
    {"ICAP_HALFTONES", 0x1109, T::Str32},
    {"ICAP_HIGHLIGHT", 0x110A, T::Fix32},
    {"ICAP_IMAGEFILEFORMAT", 0x110C, T::UInt16},
    {"ICAP_LAMPSTATE", 0x110D, T::Bool},
    {"ICAP_LIGHTSOURCE", 0x110E, T::UInt16},
    {"ICAP_ORIENTATION", 0x1110, T::UInt16},
    {"ICAP_PHYSICALWIDTH", 0x1111, T::Fix32},
    {"ICAP_PHYSICALHEIGHT", 0x1112, T::Fix32},
    {"ICAP_SHADOW", 0x1113, T::Fix32},
    {"ICAP_FRAMES", 0x1114, T::Frame},
    {"ICAP_XNATIVERESOLUTION", 0x1116, T::Fix32},
    {"ICAP_YNATIVERESOLUTION", 0x1117, T::Fix32},
    {"ICAP_XRESOLUTION", 0x1118, T::Fix32},
    {"ICAP_YRESOLUTION", 0x1119, T::Fix32},
    {"ICAP_MAXFRAMES", 0x111A, T::UInt16},
    {"ICAP_TILES", 0x111B, T::Bool},
    {"ICAP_BITORDER", 0x111C, T::UInt16},
    {"ICAP_CCITTKFACTOR", 0x111D, T::UInt16},
    {"ICAP_LIGHTPATH", 0x111E, T::UInt16},
    {"ICAP_PIXELFLAVOR", 0x111F, T::UInt16},
    {"ICAP_PLANARCHUNKY", 0x1120, T::UInt16},
    {"ICAP_ROTATION", 0x1121, T::Fix32},
    {"ICAP_SUPPORTEDSIZES", 0x1122, T::UInt16},
    {"ICAP_THRESHOLD", 0x1123, T::Fix32},
    {"ICAP_XSCALING", 0x1124, T::Fix32},
    {"ICAP_YSCALING", 0x1125, T::Fix32},
    {"ICAP_BITORDERCODES", 0x1126, T::UInt16},
    {"ICAP_PIXELFLAVORCODES", 0x1127, T::UInt16},
    {"ICAP_JPEGPIXELTYPE", 0x1128, T::UInt16},
    {"ICAP_TIMEFILL", 0x112A, T::UInt16},
    {"ICAP_BITDEPTH", 0x112B, T::UInt16},
    {"ICAP_BITDEPTHREDUCTION", 0x112C, T::UInt16},
    {"ICAP_UNDEFINEDIMAGESIZE", 0x112D, T::Bool},
    {"ICAP_IMAGEDATASET", 0x112E, T::UInt32},
    {"ICAP_EXTIMAGEINFO", 0x112F, T::Bool},
    {"ICAP_MINIMUMHEIGHT", 0x1130, T::Fix32},
    {"ICAP_MINIMUMWIDTH", 0x1131, T::Fix32},
    {"ICAP_FLIPROTATION", 0x1136, T::UInt16},
    {"ICAP_BARCODEDETECTIONENABLED", 0x1137, T::Bool},
    {"ICAP_SUPPORTEDBARCODETYPES", 0x1138, T::UInt16},
    {"ICAP_BARCODEMAXSEARCHPRIORITIES", 0x1139, T::UInt32},
    {"ICAP_BARCODESEARCHPRIORITIES", 0x113A, T::UInt16},
    {"ICAP_BARCODESEARCHMODE", 0x113B, T::UInt16},
    {"ICAP_BARCODEMAXRETRIES", 0x113C, T::UInt32},
    {"ICAP_BARCODETIMEOUT", 0x113D, T::UInt32},
    {"ICAP_ZOOMFACTOR", 0x113E, T::Int16},
    {"ICAP_PATCHCODEDETECTIONENABLED", 0x113F, T::Bool},
    {"ICAP_SUPPORTEDPATCHCODETYPES", 0x1140, T::UInt16},
    {"ICAP_PATCHCODEMAXSEARCHPRIORITIES", 0x1141, T::UInt32},
    {"ICAP_PATCHCODESEARCHPRIORITIES", 0x1142, T::UInt16},
    {"ICAP_PATCHCODESEARCHMODE", 0x1143, T::UInt16},
    {"ICAP_PATCHCODEMAXRETRIES", 0x1144, T::UInt32},
    {"ICAP_PATCHCODETIMEOUT", 0x1145, T::UInt32},
    {"ICAP_FLASHUSED2", 0x1146, T::UInt16},
    {"ICAP_IMAGEFILTER", 0x1147, T::UInt16},
    {"ICAP_NOISEFILTER", 0x1148, T::UInt16},
    {"ICAP_OVERSCAN", 0x1149, T::UInt16},
    {"ICAP_AUTOMATICBORDERDETECTION", 0x1150, T::Bool},
    {"ICAP_AUTOMATICDESKEW", 0x1151, T::Bool},
    {"ICAP_AUTOMATICROTATE", 0x1152, T::Bool},
    {"ICAP_JPEGQUALITY", 0x1153, T::Int16},
    {"ACAP_AUDIOFILEFORMAT", 0x1201, T::UInt16},
    {"ACAP_XFERMECH", 0x1202, T::UInt16},
}};

} // namespace

// A view of the table itself, not a copy; an index into it is the entry's place in the source
// order, which differs from its place in sortedCapabilityNames.
std::span<const CapabilityEntry> capabilityTable() { return kTable; }

// The comparison minds case and blanks: "CAP_DUPLEX" finds code 0x1012, "cap_duplex" finds
// nothing. It goes by the listed name, so "CAP_TIMEBETWEENCAPTURES" gives nullptr while
// "TIME_BETWEENCAPTURES" gives the entry with 0x101C.
const CapabilityEntry* capabilityByName(const QString& name)
{
    // The loop takes the entry by reference because its address is returned; with a copy the
    // pointer would dangle after the loop.
    for (const CapabilityEntry& entry : kTable)
        if (name == QLatin1String(entry.name)) return &entry;
    return nullptr;
}

// 0x1002 gives CAP_FEEDERENABLED with item type Bool. The codes have gaps: 0x1023 lies between two
// listed ones and gives nullptr, as does 0.
const CapabilityEntry* capabilityByCode(std::uint16_t code)
{
    // The first match wins, so a code listed twice would hide its second entry; the codes in the
    // table are all different.
    for (const CapabilityEntry& entry : kTable)
        if (entry.code == code) return &entry;
    // Callers have to test for this: displayText then falls back to the bare number.
    return nullptr;
}

// The names are copied into strings and sorted by character code, so the prefixes form groups:
// ACAP_ first, then CAP_, then ICAP_, and TIME_BETWEENCAPTURES at the end. A row in this list is
// no index into the table: CAP_XFERCOUNT, first there, comes here after the other CAP_ names. To
// get from a row back to its entry, look up its text with capabilityByName.
QStringList sortedCapabilityNames()
{
    QStringList names;
    for (const CapabilityEntry& entry : kTable) names << QLatin1String(entry.name);
    names.sort();
    return names;
}

} // namespace vl::twain
