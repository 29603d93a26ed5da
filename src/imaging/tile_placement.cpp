/*
 * Lays tiles in rows from a running position; the stored corners stay ordered by y, so a vertical
 * span can be found by binary search.
 */
#include "imaging/tile_placement.h"

#include <algorithm>

namespace vl {

QRect TilePlacement::placeNext(int wrapWidth)
{
    // At width 260, tiles start at x 4, 88 and 172; a fourth needs 252 + 84 = 336, so it wraps to
    // y 68.
    if (wrapWidth < m_nextX + kTileSize.width() + kGap) {
        m_nextX = 0;
        m_nextY += kTileSize.height() + kGap;
    }
    const QPoint at(m_nextX + kGap, m_nextY + kGap);
    m_topLefts.push_back(at);
    m_nextX = at.x() + kTileSize.width();
    m_extent = m_extent.expandedTo(QSize(m_nextX, at.y() + kTileSize.height() + kGap));
    return {at, kTileSize};
}

std::pair<int, int> TilePlacement::tilesBetween(int top, int bottom) const
{
    // Tops never decrease from one tile to the next.
    const auto first = std::partition_point(m_topLefts.cbegin(), m_topLefts.cend(), [top](const QPoint& at) {
        return at.y() + kTileSize.height() <= top;
    });
    // A span inside a gap, such as 64 to 67 below the first row, gives first == last.
    const auto last = std::partition_point(first, m_topLefts.cend(), [bottom](const QPoint& at) { return at.y() <= bottom; });
    return {static_cast<int>(first - m_topLefts.cbegin()), static_cast<int>(last - m_topLefts.cbegin())};
}

void TilePlacement::clear()
{
    m_topLefts.clear();
    m_nextX = 0;
    m_nextY = 0;
    m_extent = QSize();
}

} // namespace vl
