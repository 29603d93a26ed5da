/*
 * Creates and places the header row of a store page: a welcome text and two figures. build makes
 * the labels as children of the panel, so Qt deletes them with it and StoreHeader keeps bare
 * pointers. layout uses those pointers, so it needs a header that came from build.
 */
#include "store_header.h"

#include <QLabel>

namespace vl {

namespace {

constexpr int kHeaderMargin = 4;
constexpr int kLabelHeight = 26;
constexpr int kPiecesWidth = 150;
constexpr int kSubTotalWidth = 210;

QLabel* headerLabel(QWidget* panel, const QString& name, const QString& text, const QString& style)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    // Keeps Qt from guessing that a text is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

StoreHeader StoreHeader::build(QWidget* panel, StorePage page)
{
    const QString prefix = QStringLiteral("Label_%1_").arg(static_cast<int>(page));
    const QString figure = QStringLiteral("color: #2f4a6b; font-weight: bold; font-size: 13px;"
                                          " background: #eef2f7; border: 1px solid #b7c5d4;");
    StoreHeader header;
    header.welcome = headerLabel(panel, prefix + QStringLiteral("Welcome"), QStringLiteral("Welcome to the supplies store"),
                                 QStringLiteral("color: #2f4a6b; font-family: 'DejaVu Serif'; font-size: 19px;"));
    // The texts the labels carry until the first total computation.
    header.pieces = headerLabel(panel, prefix + QStringLiteral("Items"), QStringLiteral("  # Items: 0  "), figure);
    header.subTotal = headerLabel(panel, prefix + QStringLiteral("SubTotal"), QStringLiteral("  Sub Total: $0.00  "), figure);
    for (QLabel* label : {header.pieces, header.subTotal}) label->setAlignment(Qt::AlignCenter);
    return header;
}

void StoreHeader::layout(int panelWidth) const
{
    // Placed from the right edge: in a panel 800 wide the sub-total starts at 586 and the pieces
    // at 432, which leaves the welcome text a width of 420.
    const int subTotalLeft = panelWidth - kHeaderMargin - kSubTotalWidth;
    const int piecesLeft = subTotalLeft - kHeaderMargin - kPiecesWidth;
    welcome->setGeometry(kHeaderMargin * 2, kHeaderMargin, piecesLeft - kHeaderMargin * 3, kLabelHeight);
    pieces->setGeometry(piecesLeft, kHeaderMargin, kPiecesWidth, kLabelHeight);
    subTotal->setGeometry(subTotalLeft, kHeaderMargin, kSubTotalWidth, kLabelHeight);
}

} // namespace vl
