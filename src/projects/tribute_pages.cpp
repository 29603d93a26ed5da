/*
 * Builds the scan page first, because the New Tribute page takes a reference to it. The scan page
 * asks for the project folder through a callback, so it sees the folder current at each call.
 */
#include "tribute_pages.h"

#include "new_tribute_page.h"

#include "gui/page_host.h"
#include "imaging/scan_page.h"
#include "imaging/thumb_strip.h"

namespace vl {

TributePages::TributePages(AppContext& ctx, PageHost& host) : QObject(&host.hostWidget())
{
    setObjectName(QStringLiteral("TributePages"));
    m_scanPage = std::make_unique<ScanPage>(ctx, host, [this] { return m_state.CurrentTribute.Folder; });
    m_newTribute = std::make_unique<NewTributePage>(ctx, host, m_state, *m_scanPage);
}

TributePages::~TributePages() = default;

TributePages& installTributePages(AppContext& ctx, PageHost& host)
{
    return *new TributePages(ctx, host);
}

} // namespace vl
