/*
 * Builds the start picture as a frameless top-level window filled by a scaled child label, and
 * lets the start-up loop show and repaint it on demand.
 */
#include "frame/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace vl {

namespace {
constexpr QSize kSplashSize{640, 400};
} // namespace

TfSplash::TfSplash(const QPixmap& picture) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSplashSize);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setScaledContents(true);
    m_picture->setPixmap(picture);
    m_picture->setGeometry(rect());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfSplash::showAndRepaint()
{
    show();
    // repaint() draws immediately, while update() would wait for the event loop.
    m_picture->repaint();
}

} // namespace vl
