/*
 * Swaps the context's shell, modal runner and sound hooks for ones a test can observe or steer.
 */
#include "window_test_support.h"

#include "base/app_context.h"

#include <QDialog>

namespace vl::test {

RecordingShell& recordShell(AppContext& ctx)
{
    auto shell = std::make_unique<RecordingShell>();
    RecordingShell& recorder = *shell;
    ctx.shell = std::move(shell);
    return recorder;
}

void driveModals(AppContext& ctx, std::function<void(QDialog& dialog)> script, int* count)
{
    ctx.window.runModal = [script = std::move(script), count](QDialog& dialog) {
        if (count) ++*count;
        // Stays the result unless the script sets another, for example through accept().
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        script(dialog);
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    };
}

// The hooks capture `this`, so the counter must outlive their use.
void SoundCounter::install(AppContext& ctx)
{
    ctx.window.playClickSound = [this] { ++clicks; };
    ctx.window.playMouseSound = [this] { ++mouseOvers; };
}

} // namespace vl::test
