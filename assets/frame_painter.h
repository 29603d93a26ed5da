#pragma once

#include <QImage>

namespace vl::artwork {

// The main window's background, header and footer pictures, the splash picture and the program's
// icon.
QImage paintBackground();
QImage paintHeader();
QImage paintFooter();
QImage paintSplash();
QImage paintAppIcon();

} // namespace vl::artwork
