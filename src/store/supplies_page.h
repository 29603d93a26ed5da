#pragma once

#include "item_tile.h"
#include "store_header.h"

#include <QObject>
#include <QPointer>
#include <QVector>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace vl {

struct AppContext;
class OrderSummaryPage;
class PageHost;
class PictureFetcher;
struct StoreState;

// The store page TabSh_7_OrderSuplies: the header and the scroll box ScrollBox1 with one tile per
// catalogue item; opening the store, the quantity check, the totals, Cancel and Next.
class SuppliesPage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SuppliesPage)
public:
    // Builds the page's contents and registers btn_1_OrderSuppliesClick, btn_7_CancelClick and
    // btn_7_NextClick.
    SuppliesPage(AppContext& ctx, PageHost& host, StoreState& state, OrderSummaryPage& summary);
    ~SuppliesPage() override;

    // Start page: opens the store with a fresh catalogue, or stays on the start page.
    void OrderSuppliesClick();

    // (Re)builds the catalogue, the rules and the tiles, and fetches the pictures. The store page
    // shows as soon as the tiles stand, the pictures filling in as they arrive. True also when a
    // request failed (the store opens with what was read); false, after logging and showing the
    // message, when the service's lines or a picture cannot be read, and false without a message
    // when Cancel stopped the load.
    bool LoadItems_7();

    // The quantity check of one field (when it is left), or of every field in order (null). At the
    // first invalid quantity: "Please enter a valid quantity!", the field corrected and focused,
    // and false; for one field the totals are computed all the same. True when nothing failed (the
    // totals computed).
    bool Edit_7_QuantityExit(QLineEdit* field = nullptr);

    // The totals; from a tile's "Order Now >>" button, after checking that tile's quantity.
    void SpeedButton_7_OrderClick(QAbstractButton* button = nullptr);

    void CancelClick();
    void NextClick();

    PictureFetcher& pictureFetcher() { return *m_fetcher; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContents();
    void layoutParts();
    void clearTiles();
    void buildTiles();
    // Shows the store with its tiles while the pictures are still on their way.
    void revealStore();
    // False when Cancel stopped it; raises VlError for a picture that is not one.
    bool fetchPictures();
    void showUnknownPicture(int index);
    // Quantities from the fields, then the totals and the header; false (logged and shown) when the
    // sub-total does not fit the money type.
    bool computeTotals();
    void showTotals();

    AppContext& m_ctx;
    PageHost& m_host;
    StoreState& m_state;
    OrderSummaryPage& m_summary;
    QPointer<QWidget> m_panel;
    StoreHeader m_header;
    QPointer<QScrollArea> m_scrollBox;
    QPointer<QWidget> m_contents;  // the scroll box's inside, where the tiles live
    QVector<ItemTile> m_tiles;
    std::unique_ptr<PictureFetcher> m_fetcher;
    bool m_loading = false;  // while an opening fetches its pictures: a second opening and Next do nothing
    bool m_checking = false;  // the check moves the focus itself: those leavings are not checked
};

} // namespace vl
