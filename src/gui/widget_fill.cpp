/*
 * Gives a widget a solid background through its palette.
 */
#include "gui/widget_fill.h"

#include <QPalette>
#include <QWidget>

namespace vl {

void fillBackground(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    // Changes a copy of the current palette, so the other colour roles keep their values.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace vl
