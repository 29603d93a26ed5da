/*
 * Draws a button from numbered pictures supplied by a shared store. The object name decides the
 * picture numbers, and mouse enter and leave switch between them. Each switch goes through
 * showPicture, which records the picture with its number and schedules a repaint, so painting
 * itself loads nothing.
 */
#include "gui/image_button.h"

#include "gui/button_pictures.h"
#include "gui/picture_store.h"

#include <QPainter>

namespace vl {

ImageButton::ImageButton(const QString& name, QSize size, const PictureStore& pictures, QWidget* parent)
    : QAbstractButton(parent), m_pictures(pictures)
{
    // Must come before showNormalPicture, which works out its picture number from objectName().
    setObjectName(name);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(pictureCaption(normalPictureOf(name)));
    showNormalPicture();
}

void ImageButton::showHoverPicture()
{
    showPicture(hoverPictureOf(objectName()));
}

void ImageButton::showNormalPicture()
{
    showPicture(normalPictureOf(objectName()));
}

void ImageButton::showPicture(int number)
{
    const QPixmap picture = m_pictures.button(number);
    // Leaving before either field changes keeps m_pictureNumber in step with the picture on
    // screen.
    if (picture.isNull()) return;
    m_picture = picture;
    m_pictureNumber = number;
    update();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_picture.isNull()) {
        painter.drawPixmap(rect(), m_picture);
        // The generic picture carries no caption of its own: the button's text goes on it.
        if (m_pictureNumber == 0 && !text().isEmpty()) {
            QFont caption = font();
            caption.setBold(true);
            caption.setPixelSize(11);
            painter.setFont(caption);
            painter.setPen(QColor(0xf7, 0xf3, 0xea));
            painter.drawText(rect(), Qt::AlignCenter, text());
        }
        return;
    }
    // Without artwork the caption still tells what the button does.
    painter.setPen(palette().color(QPalette::ButtonText));
    // A one-pixel outline extends one pixel beyond the rectangle's size, so a 100 by 30 button
    // outlines 99 by 29; otherwise its right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    showHoverPicture();
    // The callback is optional, and calling an empty std::function would throw.
    if (onMouseEnter) onMouseEnter();
}

void ImageButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    showNormalPicture();
}

} // namespace vl
