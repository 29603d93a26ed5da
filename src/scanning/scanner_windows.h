#pragma once

class QWidget;

namespace vl {

struct AppContext;

namespace twain {
class TwainComponent;
}

// Gives the component its windows and its log: the source manager's selection dialog, each source's
// own dialog (owned by `parent`), and log lines to the activity log.
void attachScannerWindows(AppContext& ctx, twain::TwainComponent& twain, QWidget* parent);

} // namespace vl
