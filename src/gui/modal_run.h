#pragma once

class QDialog;

namespace vl {

struct AppContext;

// Runs one of the program's own dialogs modally: through ctx.window.runModal when a test drives it,
// otherwise QDialog::exec().
int runModal(AppContext& ctx, QDialog& dialog);

} // namespace vl
