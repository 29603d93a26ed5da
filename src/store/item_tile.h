#pragma once

#include <QSize>

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace vl {

struct TdbItem;

// The controls of one item tile; their names end in the item's position n (counted from 1):
// Panel_Item_n, Panel_Inner_Top_Item_n, Label_item_id_n, Image_item_id_n, Label_item_info_n,
// Label_item_price_n, Panel_Inner_Bottom_Item_n, Edit_item_n and the unnamed "Order Now >>" button.
struct ItemTile {
    QFrame* panel = nullptr;
    QLabel* picture = nullptr;
    QLineEdit* quantity = nullptr;
    QAbstractButton* orderButton = nullptr;

    // Builds the tile of item n, `width` wide, at its place in `scrollContents`; the quantity
    // field starts as "0".
    static ItemTile build(QWidget* scrollContents, int n, const TdbItem& item, int width);

    // The size the picture is shown in.
    QSize pictureBox() const;
};

} // namespace vl
