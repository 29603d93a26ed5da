/*
 * Creates both store pages over one shared state and ties their lifetime to the host widget.
 */
#include "store_pages.h"

#include "order_summary_page.h"
#include "supplies_page.h"

#include "gui/page_host.h"

#include <QWidget>

namespace vl {

StorePages::StorePages(AppContext& ctx, PageHost& host) : QObject(&host.hostWidget())
{
    setObjectName(QStringLiteral("StorePages"));
    // Built first, because the supplies page takes a reference to it.
    m_summary = std::make_unique<OrderSummaryPage>(ctx, host, m_state);
    m_supplies = std::make_unique<SuppliesPage>(ctx, host, m_state, *m_summary);
}

StorePages::~StorePages() = default;

StorePages& installStorePages(AppContext& ctx, PageHost& host)
{
    return *new StorePages(ctx, host);
}

} // namespace vl
