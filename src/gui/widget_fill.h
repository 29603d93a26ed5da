#pragma once

#include <QColor>

class QWidget;

namespace vl {

// Paints the widget's own background in `colour` (children that do not fill theirs show it too).
void fillBackground(QWidget* widget, const QColor& colour);

} // namespace vl
