#pragma once

#include <QPoint>

namespace vl {

// The item tiles: three to a row, 192 high, 194 apart, 4 apart side by side.
inline constexpr int kTileHeight = 192;
inline constexpr int kTileRowPitch = 194;

// The width of a tile: the scroll box's width less its vertical scroll bar and 16, divided by three
// and rounded (a third never lies halfway, so half to even needs no case of its own).
int tileWidth(int scrollBoxWidth, int scrollBarWidth);

// Where tile n (counted from 1) goes in the scroll box.
QPoint tilePosition(int n, int tileWidth);

} // namespace vl
