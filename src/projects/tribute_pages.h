#pragma once

#include "project_state.h"

#include <QObject>

#include <memory>

namespace vl {

struct AppContext;
class NewTributePage;
class ScanPage;
class PageHost;

// The tribute project's pages and their shared state, owned by the main window as its child
// "TributePages": later pages find the project there.
class TributePages final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TributePages)
public:
    TributePages(AppContext& ctx, PageHost& host);
    ~TributePages() override;

    ProjectState& state() { return m_state; }
    ScanPage& scanPage() { return *m_scanPage; }
    NewTributePage& newTribute() { return *m_newTribute; }

private:
    // Declared in the order they are built; destroyed in reverse, so the state outlives its pages.
    ProjectState m_state;
    std::unique_ptr<ScanPage> m_scanPage;
    std::unique_ptr<NewTributePage> m_newTribute;
};

// Builds the scan page's and the New Tribute page's contents into the main window and registers their
// routines. Run once per main window, from the program's window setup.
TributePages& installTributePages(AppContext& ctx, PageHost& host);

} // namespace vl
