/*
 * Runs the order summary page, which lists the ordered items with shipping and submits the order.
 * The constructor fills a panel that the page host already has, then registers for relayouts and
 * for the Back and Submit routines. Items, shipping rules and totals live in a StoreState held by
 * reference, so the totals must be up to date before LoadShipping_8 fills the table. Submitting
 * takes the items from that state and not from the table.
 */
#include "order_summary_page.h"

#include "order_totals.h"
#include "store_state.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/busy_cursor.h"
#include "base/event_journal.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "gui/placeholder_title.h"
#include "service/order_routine.h"

#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableWidget>

namespace vl {

namespace {

const QString kBillingNote = QStringLiteral(
    "  Payment now is not necessary\r\n  Your total amount due will be added to your\r\n"
    "  account and billed next billing cycle.");

struct Column {
    const char* title;
    int width;
    bool rightAligned;
};
// The order matches the `cells` array in LoadShipping_8. A column added here needs a cell there
// too, or the loop over the columns reads past the end of that array.
constexpr Column kColumns[] = {
    {"Item #", 90, false}, {"Description", 250, false}, {"Quantity", 80, true}, {"Price", 80, true}, {"Total", 80, true},
};

constexpr int kSummaryMargin = 4;
constexpr int kNoteHeight = 56;

} // namespace

OrderSummaryPage::OrderSummaryPage(AppContext& ctx, PageHost& host, StoreState& state)
    : m_ctx(ctx), m_host(host), m_state(state)
{
    m_panel = host.page(page_names::kOrderSubmit)->findChild<QWidget*>(pagePanelName(page_names::kOrderSubmit));
    Q_ASSERT(m_panel);
    // The parts have to exist before the first layout, which uses the header, table and note.
    buildContents();
    layoutParts();
    host.onRelayout(this, [this] { layoutParts(); });
    host.setRoutine(routine_names::kOrderBack, [this] { BackClick(); });
    host.setRoutine(routine_names::kOrderSubmit, [this] { SubmitClick(); });
}

void OrderSummaryPage::buildContents()
{
    removePlaceholderTitle(m_panel);
    m_header = StoreHeader::build(m_panel, StorePage::OrderSummary);

    m_billing = new QTableWidget(0, int(std::size(kColumns)), m_panel);
    m_billing->setObjectName(QStringLiteral("lv_Billing"));
    m_billing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_billing->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_billing->setShowGrid(true);
    m_billing->verticalHeader()->hide();
    m_billing->verticalHeader()->setDefaultSectionSize(m_billing->fontMetrics().height() + 8);
    m_billing->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        auto* title = new QTableWidgetItem(QLatin1String(kColumns[c].title));
        if (kColumns[c].rightAligned) title->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_billing->setHorizontalHeaderItem(c, title);
        m_billing->setColumnWidth(c, kColumns[c].width);
    }

    m_billingNote = new QLabel(kBillingNote, m_panel);
    m_billingNote->setObjectName(QStringLiteral("Label_Billing"));
    m_billingNote->setTextFormat(Qt::PlainText);
    m_billingNote->setStyleSheet(QStringLiteral("color: #2f4a6b; font-size: 12px;"));
}

void OrderSummaryPage::layoutParts()
{
    const int width = m_panel->width();
    m_header.layout(width);
    // Placed from the bottom up: in a panel 500 high the note starts at 500 - 4 - 56 = 440 and the
    // table ends 4 pixels above it, at 436.
    const int noteTop = m_panel->height() - kSummaryMargin - kNoteHeight;
    m_billing->setGeometry(kSummaryMargin, kStoreHeaderHeight, width - 2 * kSummaryMargin, noteTop - kStoreHeaderHeight - kSummaryMargin);
    m_billingNote->setGeometry(kSummaryMargin, noteTop, width - 2 * kSummaryMargin, kNoteHeight);
}

void OrderSummaryPage::LoadShipping_8()
{
    const QString separator = decimalSeparator();
    m_billingNote->setText(kBillingNote);
    m_header.pieces->setText(piecesLabelText(m_state.totals.pieces));
    m_header.subTotal->setText(subTotalLabelText(m_state.totals.subTotal, separator));
    // Removes the rows of an earlier visit, so the page can be filled again and again.
    m_billing->setRowCount(0);

    // Has to come before billingRows, which takes the shipping total stored here. The subtotal is
    // used as it stands in the state and is not worked out again.
    m_state.shippingTotal = applyShipping(m_state.items, m_state.rules, m_state.totals.subTotal);
    const QVector<BillingRow> rows = billingRows(m_state.items, m_state.totals.subTotal, m_state.shippingTotal, separator);
    m_billing->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString cells[] = {rows[r].itemNo, rows[r].description, rows[r].quantity, rows[r].price, rows[r].total};
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            if (kColumns[c].rightAligned) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the cell and deletes it when the rows are cleared.
            m_billing->setItem(r, c, cell);
        }
    }
}

void OrderSummaryPage::BackClick()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, Event::OrderBack);
    m_host.showPage(page_names::kOrderSupplies);
}

void OrderSummaryPage::SubmitClick()
{
    m_ctx.window.playClickSound();
    // A click that arrives while an order is still being sent ends here, after its sound, so the
    // order does not go out twice.
    if (m_submitting) return;
    // Puts the flag back on every way out, including the early return and an exception; otherwise
    // one failed attempt would block the button for good.
    const QScopedValueRollback<bool> submitting(m_submitting, true);
    const BusyCursor busy(m_ctx);
    try {
        // A refused order leaves this page open with its items unchanged, so the user can submit
        // again.
        if (!SaveOrder_db(m_ctx, orderedItems(m_state.items))) return;  // the request showed why
        Log_Event(m_ctx, Event::OrderSubmitted);
        m_ctx.dialogs->info(QStringLiteral("Order Submitted!"));
        m_host.showPage(page_names::kStart);
        m_host.restoreIfMinimised();
    } catch (const std::exception& e) {
        // The exception ends here: it is recorded in the journal and the activity log and does not
        // reach the code that called the routine.
        Log_Event(m_ctx, Event::OrderFailed);
        LogIt(m_ctx, e);
    }
}

} // namespace vl
