#pragma once

#include <QColor>

namespace vl::artwork {

// Calm, dignified colours: deep slate blue, warm ivory and a muted gold accent.
inline QColor navyDark() { return {0x1f, 0x31, 0x48}; }
inline QColor navy() { return {0x2f, 0x4a, 0x6b}; }
inline QColor slate() { return {0x4f, 0x6d, 0x91}; }
inline QColor mist() { return {0xdf, 0xe6, 0xee}; }
inline QColor mistDeep() { return {0xb7, 0xc5, 0xd4}; }
inline QColor ivory() { return {0xf7, 0xf3, 0xea}; }
inline QColor gold() { return {0xbf, 0xa2, 0x64}; }
inline QColor stone() { return {0x6b, 0x74, 0x80}; }

} // namespace vl::artwork
