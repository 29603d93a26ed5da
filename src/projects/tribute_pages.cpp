#include "tribute_pages.h"

#include "new_tribute_page.h"

#include "frame/main_window.h"
#include "imaging/scan_page.h"
#include "imaging/thumb_strip.h"

namespace vl {

TributePages::TributePages(AppContext& ctx, TfMain& main) : QObject(&main)
{
    setObjectName(QStringLiteral("TributePages"));
    m_scanPage = std::make_unique<ScanPage>(ctx, main, [this] { return m_state.CurrentTribute.Folder; });
    m_newTribute = std::make_unique<NewTributePage>(ctx, main, m_state, *m_scanPage);
}

TributePages::~TributePages() = default;

TributePages& installTributePages(AppContext& ctx, TfMain& main)
{
    return *new TributePages(ctx, main);
}

} // namespace vl
