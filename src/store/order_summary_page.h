#pragma once

#include "store_header.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QTableWidget;
class QWidget;

namespace vl {

struct AppContext;
class PageHost;
struct StoreState;

// The order summary page TabSh_8_OrderSubmit: the header, the list lv_Billing of ordered items with
// the three closing rows, the payment note Label_Billing; Back and Submit.
class OrderSummaryPage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderSummaryPage)
public:
    // Builds the page's contents and registers btn_8_BackClick and btn_8_SubmitClick.
    OrderSummaryPage(AppContext& ctx, PageHost& host, StoreState& state);

    // Fills the page from the order: header, one row per ordered item, each item's shipping charge
    // from the rules, the closing rows. Raises VlError when the amounts do not fit the money type.
    void LoadShipping_8();

    void BackClick();
    // Sends the order; a second press while it is being sent is ignored, so it is never sent twice.
    void SubmitClick();

private:
    void buildContents();
    void layoutParts();

    AppContext& m_ctx;
    PageHost& m_host;
    StoreState& m_state;
    QPointer<QWidget> m_panel;
    StoreHeader m_header;
    QPointer<QTableWidget> m_billing;
    QPointer<QLabel> m_billingNote;
    bool m_submitting = false;
};

} // namespace vl
