/*
 * Keeps a clamped position and a caption, schedules a repaint only when one of them really
 * changes, and paints fill, outline and caption in that order, so each lies over the one before.
 */
#include "gradient_progress_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vl {

namespace {
constexpr qreal kRadius = 4.0;
}

GradientProgressBar::GradientProgressBar(QWidget* parent) : QWidget(parent) {}

void GradientProgressBar::setPosition(int position)
{
    // Clamped before the comparison: at 100, a call with 150 becomes 100 and repaints nothing.
    position = std::clamp(position, 0, 100);
    if (position == m_position) return;
    m_position = position;
    update();
}

void GradientProgressBar::setCaption(const QString& caption)
{
    if (caption == m_caption) return;
    m_caption = caption;
    update();
}

void GradientProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset lets the one-pixel outline, centred on its path, cover whole pixels
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, kRadius, kRadius);
    painter.fillPath(outline, Qt::white);

    if (m_position > 0) {
        QRectF filled = frame;
        filled.setWidth(frame.width() * m_position / 100.0);
        // The gradient spans the whole frame, not the filled part, so green appears only near 100.
        QLinearGradient gradient(frame.topLeft(), frame.topRight());
        gradient.setColorAt(0.0, QColor(255, 230, 0));
        gradient.setColorAt(1.0, QColor(0, 190, 0));
        painter.save();
        // Keeps the fill's square corners inside the rounded outline; restore() lifts the clip
        // before the outline is drawn.
        painter.setClipPath(outline);
        painter.fillRect(filled, gradient);
        painter.restore();
    }
    painter.setPen(QPen(QColor(0, 0, 200), 1));
    painter.drawPath(outline);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

} // namespace vl
