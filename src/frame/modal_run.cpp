/*
 * Runs a dialog through ctx.runModal when set, else through exec().
 */
#include "modal_run.h"

#include "app_context.h"

#include <QDialog>

namespace vl {

int runModal(AppContext& ctx, QDialog& dialog)
{
    return ctx.runModal ? ctx.runModal(dialog) : dialog.exec();
}

} // namespace vl
