#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

#include <utility>

namespace vl {

// Where the tiles of a strip stand: 80 × 60 tiles in rows, 4 apart, left to right; a row ends where the
// next tile and its gap would not fit in the wrap width. A tile keeps the place it was given, so the
// strip can build and drop tile controls by place as it scrolls.
class TilePlacement {
public:
    static constexpr QSize kTileSize{80, 60};
    static constexpr int kGap = 4;

    // Places the next tile in a strip `wrapWidth` wide; its rectangle in the strip's content.
    QRect placeNext(int wrapWidth);
    QRect tileRect(int index) const { return {m_topLefts[index], kTileSize}; }
    int count() const { return static_cast<int>(m_topLefts.size()); }
    // The room the tiles take: the right edge of the widest row, the last row and the gap below it.
    QSize extent() const { return m_extent; }
    // The tiles [first, last) whose rows meet the content's rows `top` … `bottom` (inclusive).
    std::pair<int, int> tilesBetween(int top, int bottom) const;
    void clear();

private:
    QVector<QPoint> m_topLefts;
    int m_nextX = 0;  // the running placement values, after the last tile
    int m_nextY = 0;
    QSize m_extent;
};

} // namespace vl
