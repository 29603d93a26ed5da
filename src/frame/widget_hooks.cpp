/*
 * Gives the context callbacks for naming the active window with its focused control and for
 * switching the wait cursor.
 */
#include "widget_hooks.h"

#include "app_context.h"

#include <QApplication>
#include <QWidget>

namespace vl {

void installWidgetHooks(AppContext& ctx)
{
    ctx.activeFormAndControl = [] {
        QWidget* form = QApplication::activeWindow();
        if (!form) return QPair<QString, QString>();
        QWidget* control = form->focusWidget();
        return QPair<QString, QString>(form->objectName(), control ? control->objectName() : QString());
    };
    ctx.setBusyCursor = [](bool busy) {
        // Qt stacks override cursors, so each true needs its own false.
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

} // namespace vl
