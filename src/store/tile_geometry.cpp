/*
 * Places tiles in a grid filled row by row: tile 5 of width 100 lands at (108, 196).
 */
#include "tile_geometry.h"

#include <cmath>

namespace vl {

int tileWidth(int scrollBoxWidth, int scrollBarWidth)
{
    return static_cast<int>(std::lround((scrollBoxWidth - scrollBarWidth - 16) / 3.0));
}

QPoint tilePosition(int n, int tileWidth)
{
    return {((n - 1) % 3) * (tileWidth + 4) + 4, ((n - 1) / 3) * kTileRowPitch + 2};
}

} // namespace vl
