/*
 * Fills two hooks of the context with lambdas that ask QApplication at the time of the call, so no
 * widget pointer is kept that could go stale.
 */
#include "gui/widget_hooks.h"

#include "base/app_context.h"

#include <QApplication>
#include <QWidget>

namespace vl {

void installWidgetHooks(AppContext& ctx)
{
    ctx.window.activeFormAndControl = [] {
        QWidget* form = QApplication::activeWindow();
        if (!form) return QPair<QString, QString>();
        QWidget* control = form->focusWidget();
        return QPair<QString, QString>(form->objectName(), control ? control->objectName() : QString());
    };
    // Qt stacks override cursors, so each call with true needs its own call with false.
    ctx.window.setBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

} // namespace vl
