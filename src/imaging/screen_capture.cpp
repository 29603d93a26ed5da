#include "imaging/screen_capture.h"

#include "imaging/jpeg_file.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace vl {

bool CaptureScreenAsJpeg(const QString& path)
{
    // Used while reporting another failure: nothing here may add one of its own.
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return true;
        const QImage image = screen->grabWindow(0).toImage();
        if (!image.isNull()) SaveBitmapAsJpeg(image, path);
    } catch (...) {
    }
    return true;
}

} // namespace vl
