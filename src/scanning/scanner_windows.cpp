/*
 * Connects the scanner component's callbacks to the application's dialogs and activity log.
 */
#include "scanning/scanner_windows.h"

#include "scanning/source_dialog.h"
#include "scanning/source_select_dialog.h"
#include "scanning/twain_component.h"

#include "base/activity_log.h"

namespace vl {

void attachScannerWindows(AppContext& ctx, twain::TwainComponent& twain, QWidget* parent)
{
    // The callbacks keep a reference to `ctx` and the bare `parent` pointer, so both must outlive
    // their use.
    twain.userSelect = [&ctx, parent](const QVector<twain::Identity>& sources) {
        return SourceSelectDialog::choose(ctx, sources, parent);
    };
    twain.log = [&ctx](const QString& line) { LogIt(ctx, line); };
    installSourceDialogs(twain, parent);
}

} // namespace vl
