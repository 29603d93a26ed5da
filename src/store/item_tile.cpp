/*
 * Builds the widgets of one store item and hands back pointers to the ones used later. From top to
 * bottom a tile holds the item number, the picture, the description, the price and a row with the
 * quantity field and the order button. Fixed or capped heights are taken off the frame's inner
 * area and the picture gets what is left. The widgets belong to their Qt parents, so an ItemTile
 * owns nothing and its pointers end with the scroll contents.
 */
#include "item_tile.h"

#include "store_records.h"
#include "tile_geometry.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace vl {

namespace {

constexpr int kPriceHeight = 20;
constexpr int kQuantityRowHeight = 22;
constexpr QRect kQuantityField{3, 2, 47, 21};
// Relative to the bottom row: the button ends at 54 + 104 = 158, so a narrower inside cuts it off.
constexpr QRect kOrderButton{54, 0, 104, 21};
constexpr int kItemNoHeight = 18;
constexpr int kInfoMaxLines = 3;

const QString kBold13 = QStringLiteral("font-weight: bold; font-size: 13px;");

QWidget* plainPanel(QWidget* parent, const QString& name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QString& style)
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setTextFormat(Qt::PlainText);  // the service's texts are never markup
    result->setStyleSheet(style);
    return result;
}

} // namespace

ItemTile ItemTile::build(QWidget* scrollContents, int n, const TdbItem& item, int width)
{
    const QString number = QString::number(n);
    ItemTile tile;
    tile.panel = new QFrame(scrollContents);
    tile.panel->setObjectName(QStringLiteral("Panel_Item_") + number);
    tile.panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    tile.panel->setLineWidth(2);
    tile.panel->setGeometry(QRect(tilePosition(n, width), QSize(width, kTileHeight)));
    // Read after the frame style, line width and geometry are set, because all three determine
    // this area.
    const QRect inside = tile.panel->contentsRect();

    const int topHeight = inside.height() - kPriceHeight - kQuantityRowHeight;
    QWidget* top = plainPanel(tile.panel, QStringLiteral("Panel_Inner_Top_Item_") + number);
    top->setGeometry(inside.left(), inside.top(), inside.width(), topHeight);

    QLabel* itemNo = label(top, QStringLiteral("Label_item_id_") + number, QStringLiteral("Item No: ") + item.ItemNo, kBold13);
    itemNo->setGeometry(0, 0, top->width(), kItemNoHeight);

    QLabel* info = label(top, QStringLiteral("Label_item_info_") + number, item.Info, QString());
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The wrapped text gets the height it needs, up to three lines plus 2 pixels: with a line
    // spacing of 15 the limit is 47.
    const int infoHeight =
        std::min(info->heightForWidth(top->width()), info->fontMetrics().lineSpacing() * kInfoMaxLines + 2);
    info->setGeometry(0, topHeight - infoHeight, top->width(), infoHeight);

    tile.picture = label(top, QStringLiteral("Image_item_id_") + number, QString(), QString());
    tile.picture->setAlignment(Qt::AlignCenter);
    // With a topHeight of 150 and an infoHeight of 47 the picture gets 150 - 18 - 47 = 85 pixels;
    // a tile too low for all three gives 0, not a negative height.
    tile.picture->setGeometry(0, kItemNoHeight, top->width(), std::max(0, topHeight - kItemNoHeight - infoHeight));

    QLabel* price = label(tile.panel, QStringLiteral("Label_item_price_") + number, item.PriceText,
                          QStringLiteral("color: red;") + kBold13);
    price->setWordWrap(true);
    price->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    price->setGeometry(inside.left(), inside.top() + topHeight, inside.width(), kPriceHeight);

    QWidget* bottom = plainPanel(tile.panel, QStringLiteral("Panel_Inner_Bottom_Item_") + number);
    // QRect::bottom() is the last row inside, hence the + 1: with top 2 and height 200 it is 201,
    // and the row starts at 202 - 22 = 180.
    bottom->setGeometry(inside.left(), inside.bottom() + 1 - kQuantityRowHeight, inside.width(), kQuantityRowHeight);

    tile.quantity = new QLineEdit(QStringLiteral("0"), bottom);
    tile.quantity->setObjectName(QStringLiteral("Edit_item_") + number);
    // The pattern also lets through an empty field and sets no length limit, so code that reads
    // the quantity must cope with both.
    tile.quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), tile.quantity));
    tile.quantity->setAlignment(Qt::AlignRight);
    tile.quantity->setGeometry(kQuantityField);

    auto* order = new QToolButton(bottom);
    order->setText(QStringLiteral("Order Now >>"));
    order->setAutoRaise(true);
    // Like a speed button it takes no focus: pressing it does not leave the quantity field.
    order->setFocusPolicy(Qt::NoFocus);
    order->setStyleSheet(kBold13);
    order->setGeometry(kOrderButton);
    tile.orderButton = order;
    return tile;
}

QSize ItemTile::pictureBox() const
{
    // A tile that was not built has no picture and gives an invalid size, -1 by -1.
    return picture ? picture->size() : QSize();
}

} // namespace vl
