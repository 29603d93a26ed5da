/*
 * Paints one picture centred in the widget, from a reduced copy kept between paints, and turns
 * double-clicks and right-button releases into signals.
 */
#include "scan_page_preview.h"

#include "imaging/jpeg_file.h"

#include <QMouseEvent>
#include <QPainter>

namespace vl {

ScanPagePreview::ScanPagePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image_Thumb"));
}

void ScanPagePreview::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

QRect ScanPagePreview::pictureRect() const
{
    if (m_picture.isNull()) return {};
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    // A 1000x500 picture in a 400x300 widget is fitted to 400x200 and placed at (0, 50); smaller
    // pictures are enlarged.
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

const QImage& ScanPagePreview::shownPicture(QSize drawnSize)
{
    // The cache key differs for a new picture, so setPicture need not reset the reduced copy.
    if (m_shownKey != m_picture.cacheKey() || m_shownFor != drawnSize) {
        m_shownKey = m_picture.cacheKey();
        m_shownFor = drawnSize;
        // Halved while still at least the drawn size, the smooth scaling at paint does the rest.
        m_shown = reducedAtLeast(m_picture, drawnSize);
    }
    return m_shown;
}

void ScanPagePreview::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect drawn = pictureRect();
    // Device pixels keep high-density screens sharp: 400x200 at ratio 2 asks for 800x400.
    painter.drawImage(drawn, shownPicture(drawn.size() * devicePixelRatio()));
}

void ScanPagePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void ScanPagePreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit rightButtonReleased(event->globalPosition().toPoint());
        // Skipping the base handler leaves the event accepted, so it does not go on to the parent.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace vl
