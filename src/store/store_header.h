#pragma once

#include <QRect>

class QLabel;
class QWidget;

namespace vl {

// The store's two pages, by the number their controls' names carry (TabSh_7_OrderSuplies, Label_7_Items).
enum class StorePage { Supplies = 7, OrderSummary = 8 };

// The header both store pages show above their contents: "Welcome to the supplies store", the
// pieces ordered and the sub-total. Labels Label_<page>_Welcome, Label_<page>_Items and
// Label_<page>_SubTotal on `panel`.
struct StoreHeader {
    QLabel* welcome = nullptr;
    QLabel* pieces = nullptr;
    QLabel* subTotal = nullptr;

    static StoreHeader build(QWidget* panel, StorePage page);
    // Lays the header out along the top of a panel this wide.
    void layout(int panelWidth) const;
};

// Below the header: where a page's contents start.
inline constexpr int kStoreHeaderHeight = 34;

} // namespace vl
