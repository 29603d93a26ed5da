#pragma once

class QWidget;

namespace vl {

// The main window gives each page panel but the Start page's a title until the page builds its own
// contents there; a page clears it (every direct child of the panel) to make room before it builds.
void removePlaceholderTitle(QWidget* panel);

} // namespace vl
