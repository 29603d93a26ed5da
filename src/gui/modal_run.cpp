/*
 * Lets a hook in the context replace the dialog's own modal loop.
 */
#include "gui/modal_run.h"

#include "base/app_context.h"

#include <QDialog>

namespace vl {

int runModal(AppContext& ctx, QDialog& dialog)
{
    return ctx.window.runModal ? ctx.window.runModal(dialog) : dialog.exec();
}

} // namespace vl
