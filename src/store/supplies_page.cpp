/*
 * Runs the supplies page: it loads the catalogue, shows a tile for each item, fetches the pictures
 * and turns typed quantities into order totals. OrderSuppliesClick opens the store through
 * LoadItems_7, which fills the shared state, builds the tiles, shows the page and then waits in
 * fetchPictures while events are still handled. Handlers can therefore run during loading, and
 * m_loading tells them so. m_tiles and the state's items run in parallel by index. NextClick
 * checks the quantities and totals before it hands the order to the summary page.
 */
#include "supplies_page.h"

#include "catalogue_lines.h"
#include "order_summary_page.h"
#include "order_totals.h"
#include "picture_fetcher.h"
#include "picture_names.h"
#include "quantity_rules.h"
#include "store_state.h"
#include "tile_geometry.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/busy_cursor.h"
#include "base/event_journal.h"
#include "base/program_files.h"
#include "base/stamps.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "gui/placeholder_title.h"
#include "platform/vl_error.h"
#include "service/catalogue_routines.h"

#include <QAbstractButton>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

namespace vl {

namespace {

constexpr int kSuppliesMargin = 4;
const QString kInvalidQuantity = QStringLiteral("Please enter a valid quantity!");

} // namespace

SuppliesPage::SuppliesPage(AppContext& ctx, PageHost& host, StoreState& state, OrderSummaryPage& summary)
    : m_ctx(ctx), m_host(host), m_state(state), m_summary(summary),
      m_fetcher(std::make_unique<PictureFetcher>())
{
    m_panel = host.page(page_names::kOrderSupplies)->findChild<QWidget*>(pagePanelName(page_names::kOrderSupplies));
    Q_ASSERT(m_panel);
    buildContents();
    layoutParts();
    host.onRelayout(this, [this] { layoutParts(); });
    host.setRoutine(routine_names::kStartOrderSupplies, [this] { OrderSuppliesClick(); });
    host.setRoutine(routine_names::kSuppliesCancel, [this] { CancelClick(); });
    host.setRoutine(routine_names::kSuppliesNext, [this] { NextClick(); });
}

SuppliesPage::~SuppliesPage()
{
    m_fetcher->abort();
}

void SuppliesPage::buildContents()
{
    removePlaceholderTitle(m_panel);
    m_header = StoreHeader::build(m_panel, StorePage::Supplies);

    m_scrollBox = new QScrollArea(m_panel);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // buildTiles sizes the contents itself, so the scroll area must not.
    m_scrollBox->setWidgetResizable(false);
    // Made without a parent because setWidget takes ownership.
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("ScrollBox1_Contents"));
    m_scrollBox->setWidget(m_contents);
}

void SuppliesPage::layoutParts()
{
    m_header.layout(m_panel->width());
    m_scrollBox->setGeometry(kSuppliesMargin, kStoreHeaderHeight, m_panel->width() - 2 * kSuppliesMargin,
                             m_panel->height() - kStoreHeaderHeight - kSuppliesMargin);
}

void SuppliesPage::OrderSuppliesClick()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, Event::OrderSuppliesChosen);
    if (m_loading) return;  // the store is already being opened
    m_scrollBox->hide();
    bool opened = false;
    try {
        opened = LoadItems_7();
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
    }
    // An opened store is already showing (the tiles show while their pictures arrive). A failed
    // one leaves for the start page, unless something else has taken the window elsewhere meanwhile.
    if (!opened && m_host.activePageName() == page_names::kOrderSupplies) m_host.showPage(page_names::kStart);
}

void SuppliesPage::revealStore()
{
    m_scrollBox->show();
    m_state.totals = {};
    showTotals();
    m_host.showPage(page_names::kOrderSupplies);
}

bool SuppliesPage::LoadItems_7()
{
    // Restores the flag on each way out, exceptions included; left true, it would block both
    // opening the store and Next.
    const QScopedValueRollback<bool> loading(m_loading, true);
    const BusyCursor busy(m_ctx);
    try {
        // Tiles and items are emptied together, because other methods use one index for both.
        clearTiles();
        m_state.items.clear();
        m_state.rules.clear();
        QStringList lines;
        // A false return leaves the list empty and loading goes on; an exception ends it.
        if (GetItemsShippings_db(m_ctx, lines)) m_state.rules = readShippingRules(lines, decimalSeparator());
        lines.clear();
        if (GetItems_db(m_ctx, lines)) m_state.items = readStoreItems(lines, decimalSeparator());
        buildTiles();
        // Comes after the tiles are built and before the pictures, because fetchPictures does not
        // return until the run ends.
        revealStore();
        return fetchPictures();
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_ctx.dialogs->error(QString::fromUtf8(e.what()));
        return false;
    }
}

void SuppliesPage::clearTiles()
{
    // The tiles point to the widgets deleted next, so they go first.
    m_tiles.clear();
    qDeleteAll(m_contents->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    m_contents->resize(0, 0);
}

void SuppliesPage::buildTiles()
{
    const int width = tileWidth(m_scrollBox->width(), m_scrollBox->verticalScrollBar()->sizeHint().width());
    for (int i = 0; i < m_state.items.size(); ++i) {
        const ItemTile tile = ItemTile::build(m_contents, i + 1, m_state.items[i], width);
        tile.quantity->installEventFilter(this);
        connect(tile.orderButton, &QAbstractButton::clicked, this,
                [this, button = tile.orderButton] { SpeedButton_7_OrderClick(button); });
        tile.panel->show();
        m_tiles.append(tile);
    }
    // Rounds up to whole rows of three: 7 tiles give (7 + 2) / 3 = 3 rows.
    const int rows = int((m_tiles.size() + 2) / 3);
    m_contents->resize(3 * (width + 4) + 4, rows * kTileRowPitch + 2);
}

bool SuppliesPage::fetchPictures()
{
    const QString temp = tempFolder(m_ctx);
    QDir().mkpath(temp);
    // One stamp serves the whole opening; the item's number keeps the names within it apart.
    const QString stamp = UniqueStamp(*m_ctx.clock);
    QVector<PictureJob> jobs;
    // A skipped item gets no job, so the positions can differ: when item 0 is skipped, job 0
    // belongs to item 1.
    QVector<int> itemOfJob;
    for (int i = 0; i < m_state.items.size(); ++i) {
        const TdbItem& item = m_state.items[i];
        const std::optional<QString> file = localPictureFile(temp, stamp, i + 1, item.PictureUrl);
        if (!file) {
            LogIt(m_ctx, QStringLiteral("The picture of item %1 is not fetched: its address \"%2\" would be saved "
                                        "outside the Temp folder")
                             .arg(item.ItemNo, item.PictureUrl));
            showUnknownPicture(i);
            continue;
        }
        jobs.append({item.PictureUrl, *file, m_tiles[i].pictureBox()});
        itemOfJob.append(i);
    }

    QString failure;
    // The callback must not throw into fetchAll. An error is therefore kept in failure, the run is
    // aborted, and the error is raised once fetchAll has returned.
    const bool complete = m_fetcher->fetchAll(jobs, [&](const PictureResult& result) {
        const int i = itemOfJob[result.index];
        TdbItem& item = m_state.items[i];
        const QString about = QStringLiteral("The picture of item %1 (%2)").arg(item.ItemNo, item.PictureUrl);
        try {
            switch (result.outcome) {
            case PictureResult::Outcome::Shown:
                item.PictureFile = jobs[result.index].file;
                m_tiles[i].picture->setPixmap(QPixmap::fromImage(result.picture));
                break;
            case PictureResult::Outcome::NotFetched:
                LogIt(m_ctx, about + QStringLiteral(" could not be fetched: ") + result.detail);
                break;
            case PictureResult::Outcome::TooLarge:
                LogIt(m_ctx, about + QStringLiteral(" is not fetched: ") + result.detail);
                showUnknownPicture(i);
                break;
            case PictureResult::Outcome::NotAPicture:
                // The store is on screen already, perhaps with quantities typed: one picture does not close it.
                LogIt(m_ctx, about + QStringLiteral(" cannot be shown: ") + result.detail);
                showUnknownPicture(i);
                break;
            }
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            m_fetcher->abort();
        }
    });
    // An abort from CancelClick leaves failure empty and gives false without a message; the store
    // then counts as not opened.
    if (!failure.isEmpty()) throw VlError(failure);
    return complete;
}

void SuppliesPage::showUnknownPicture(int index)
{
    QLabel* picture = m_tiles[index].picture;
    const QPixmap artwork(m_ctx.executableDir + QStringLiteral("unknow.ico"));
    if (artwork.isNull()) return;
    const QSize fit = artwork.size().scaled(picture->size(), Qt::KeepAspectRatio);
    // Shrinks a large icon but does not enlarge a small one: in a box of 100x100 a 256x256 icon is
    // reduced, a 32x32 one stays as it is.
    picture->setPixmap(fit.width() < artwork.width() ? artwork.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                                     : artwork);
}

bool SuppliesPage::eventFilter(QObject* watched, QEvent* event)
{
    // The message box and the setFocus call in Edit_7_QuantityExit move the focus themselves;
    // m_checking keeps that from starting a nested check.
    if (event->type() == QEvent::FocusOut && !m_checking) {
        // A message box or menu taking the focus does not leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* field = qobject_cast<QLineEdit*>(watched)) Edit_7_QuantityExit(field);
    }
    // The base class returns false, so the field still receives the event.
    return QObject::eventFilter(watched, event);
}

// Checks one field, or with a null field each tile in order up to the first invalid one. That
// entry is replaced by its correction and gets the focus, and the result is false, so NextClick
// stays on the page and the user sees the changed number. With nothing to correct, the result is
// that of computeTotals.
bool SuppliesPage::Edit_7_QuantityExit(QLineEdit* field)
{
    const QScopedValueRollback<bool> checking(m_checking, true);
    for (int i = 0; i < m_tiles.size(); ++i) {
        QLineEdit* quantity = m_tiles[i].quantity;
        if (field && quantity != field) continue;
        const QuantityCheck check = checkQuantity(m_state.items[i], quantityOfEntry(quantity->text()));
        if (check.valid) continue;
        m_ctx.dialogs->info(kInvalidQuantity);
        quantity->setText(QString::number(check.corrected));
        quantity->setFocus();
        // A single-field check updates the totals with the corrected number, though it still
        // returns false.
        if (field) computeTotals();
        return false;
    }
    return computeTotals();
}

// A null button matches no tile, so just the totals are refreshed.
void SuppliesPage::SpeedButton_7_OrderClick(QAbstractButton* button)
{
    // The button checks the quantity of its own tile.
    for (const ItemTile& tile : std::as_const(m_tiles))
        if (button && tile.orderButton == button) Edit_7_QuantityExit(tile.quantity);
    computeTotals();
}

// Copies the typed quantities into the items and computes the shared totals from them. When the
// sum does not fit, orderTotals throws before the assignment: the earlier totals and labels stay,
// while the items already hold the new quantities.
bool SuppliesPage::computeTotals()
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        TdbItem& item = m_state.items[i];
        // A field not yet checked may hold more than can be ordered: the check corrects it later.
        item.Quantity = static_cast<qint32>(
            std::min<qint64>(quantityOfEntry(m_tiles[i].quantity->text()), maxQuantity(item.Price)));
    }
    try {
        m_state.totals = orderTotals(m_state.items);
    } catch (const VlError& e) {
        LogIt(m_ctx, e);
        m_ctx.dialogs->error(e.message());
        return false;
    }
    showTotals();
    return true;
}

void SuppliesPage::showTotals()
{
    m_header.pieces->setText(piecesLabelText(m_state.totals.pieces));
    m_header.subTotal->setText(subTotalLabelText(m_state.totals.subTotal, decimalSeparator()));
}

void SuppliesPage::CancelClick()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, Event::SuppliesCancel);
    // The loop inside fetchAll ends after this handler returns, so the page is changed before
    // LoadItems_7 goes on.
    m_fetcher->abort();  // an opening still fetching pictures ends here
    m_host.showPage(page_names::kStart);
}

void SuppliesPage::NextClick()
{
    m_ctx.window.playClickSound();
    // While the pictures still arrive the store is not open yet.
    if (m_state.items.isEmpty() || m_loading) return;
    // Also refreshes the totals, so the test for an empty order has to follow it.
    if (!Edit_7_QuantityExit()) return;
    if (m_state.totals.pieces == 0) {
        m_ctx.dialogs->info(QStringLiteral("The order is empty!"));
        return;
    }
    try {
        // The summary is filled before the page changes. If that throws, the event is not logged
        // and the user gets the message on the supplies page.
        m_summary.LoadShipping_8();
        Log_Event(m_ctx, Event::SuppliesNext);
        m_host.showPage(page_names::kOrderSubmit);
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_ctx.dialogs->error(QString::fromUtf8(e.what()));
        m_host.showPage(page_names::kOrderSupplies);
    }
}

} // namespace vl
