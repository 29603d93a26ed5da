/*
 * Brings the main program up inside the test process with its scan page showing, after swapping
 * the later splash steps for empty ones and the scan-start routine for a counter.
 */
#include "vellora_on_scan_page.h"

#include "support/window_test_support.h"

#include "base/app_context.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"

namespace vl::test {

VelloraOnScanPage::VelloraOnScanPage(AppContext& ctx, const QString& folder)
{
    recordShell(ctx);
    ctx.executableDir = folder;
    ctx.splashMinimumMs = 0;
    program = std::make_unique<VelloraProgram>(ctx);
    // The settings step only: no login, no journal upload.
    for (std::size_t i = 1; i < program->splashSteps.size(); ++i) program->splashSteps[i] = [] {};
    // The scan routine captures this, so the object must stay where it was built.
    program->windowSetup.push_back([this](TfMain& main) {
        main.setRoutine(routine_names::kScanStart, [this] { ++scans; });
        main.setRoutine(routine_names::kUpdate, [] {});
    });
    program->start({});
    program->mainWindow().showPage(page_names::kScan);
}

} // namespace vl::test
