/*
 * Paints the round tray icons. Every number gets the same disc first, and a small helper then
 * draws the symbol on top. The helpers use fixed coordinates for a 32 × 32 image and set their own
 * pen, so they do not depend on what was drawn before.
 */
#include "tray_icon_painter.h"

#include "artwork_palette.h"

#include <QPainter>
#include <QPainterPath>

namespace vl::artwork {

namespace {

void paintFlame(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ivory());
    p.drawRoundedRect(QRectF(13.5, 15, 5, 10), 1, 1);
    QPainterPath flame;
    // The flame's lowest point is at 13.5 and the candle starts at 15, a gap that keeps the two
    // apart at this small size.
    flame.moveTo(16, 5);
    flame.cubicTo(20, 10, 19, 13.5, 16, 13.5);
    flame.cubicTo(13, 13.5, 12, 10, 16, 5);
    p.setBrush(gold());
    p.drawPath(flame);
}

void paintArrow(QPainter& p)
{
    p.setPen(QPen(ivory(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(16, 7), QPointF(16, 23));
    p.drawPolyline(QPolygonF({QPointF(10, 17), QPointF(16, 23), QPointF(22, 17)}));
}

void paintTick(QPainter& p)
{
    p.setPen(QPen(gold(), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 10)}));
}

} // namespace

QImage paintTrayIcon(int number)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(navyDark(), 1));
    p.setBrush(number == 1 ? slate() : navy());
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    switch (number) {
    case 1:
        p.setPen(QPen(gold(), 2));
        // Without this the ring would be filled with the disc's brush.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 4.5, 23, 23));
        paintFlame(p);
        break;
    case 2:
        paintArrow(p);
        break;
    case 3:
        paintTick(p);
        break;
    default:
        // Number 0, and any number without a case of its own, gets the plain flame.
        paintFlame(p);
    }
    return image;
}

} // namespace vl::artwork
