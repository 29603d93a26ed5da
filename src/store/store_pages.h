#pragma once

#include "store_state.h"

#include <QObject>

#include <memory>

namespace vl {

struct AppContext;
class OrderSummaryPage;
class PageHost;
class SuppliesPage;

// The supplies store's two pages and their shared order, owned by the main window as its child
// "StorePages".
class StorePages final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorePages)
public:
    StorePages(AppContext& ctx, PageHost& host);
    ~StorePages() override;

    StoreState& state() { return m_state; }
    SuppliesPage& supplies() { return *m_supplies; }

private:
    // Declared in the order they are built; destroyed in reverse, so the state outlives its pages.
    StoreState m_state;
    std::unique_ptr<OrderSummaryPage> m_summary;
    std::unique_ptr<SuppliesPage> m_supplies;
};

// Builds the store page's and the order summary page's contents into the main window and registers
// their routines. Run once per main window, from the program's window setup.
StorePages& installStorePages(AppContext& ctx, PageHost& host);

} // namespace vl
