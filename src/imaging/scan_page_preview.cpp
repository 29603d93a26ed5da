#include "scan_page_preview.h"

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
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void ScanPagePreview::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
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
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace vl
