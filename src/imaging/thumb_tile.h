#pragma once

#include "imaging/tile_placement.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

namespace vl {

// The fixed name prefixes of a tile's four controls; each control's name ends in the tile number.
struct TileNames {
    QString panel;
    QString innerPanel;
    QString picture;
    QString caption;
};

// One tile of a thumbnail strip: an 80 × 60 raised panel (itself the outer panel control) holding a
// 41 × 41 frame with the thumbnail and, at the bottom, the caption with the file name. The picture and
// the caption are added as the tile is built, so a tile whose build failed has neither. The strip builds
// tiles only while they are in view or near it.
class ThumbTile final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize = TilePlacement::kTileSize;

    ThumbTile(const TileNames& names, int number, const QString& fileName, QWidget* parent);

    void setPicture(const QPixmap& picture);
    void addCaption();

    const QString& fileName() const { return m_fileName; }

    // The selected caption is opaque in `selectedLook`'s colours; an unselected one is transparent and
    // takes the strip's colours. A tile without caption cannot be selected.
    void setSelected(bool selected, const QPalette& selectedLook);
    bool isSelected() const { return m_selected; }

    // The control to bring into view for this tile: its caption, or the tile itself without one.
    QWidget* focusControl() const;
    // Every control that answers clicks: the outer and inner panels, the picture and the caption.
    QList<QWidget*> controls() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TileNames m_names;
    int m_number;
    QString m_fileName;
    QWidget* m_frame = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_caption = nullptr;
    bool m_selected = false;
};

} // namespace vl
