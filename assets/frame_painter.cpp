/*
 * Paints the large pictures around the program's forms, along with its application icon, and
 * returns them as images without saving them. Each painter starts from a cleared canvas, lays down
 * a gradient and then adds its details on top, so the order of the calls is the stacking order.
 * The header, footer and splash are laid out in on-screen units multiplied by kFrameScale, while
 * the background and the icon use fixed pixel sizes. A shared emblem, drawn at whatever size and
 * colour is asked for, ties the header, footer, splash and icon together.
 */
#include "frame_painter.h"

#include "artwork_palette.h"

#include "gui/form_layout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace vl::artwork {

namespace {

constexpr int kFrameScale = 2;  // pictures are drawn at twice the size they are shown

// A new QImage holds uninitialised memory, so it is cleared before anything is painted. This
// matters most for the icon, whose corners stay transparent.
QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Sizes and spacing are in image pixels, not points, so the text comes out the same whatever the
// screen's resolution setting. Callers multiply both by kFrameScale themselves.
QFont font(const char* family, int pixelSize, QFont::Weight weight = QFont::Normal, qreal spacing = 0)
{
    QFont f{QLatin1String(family)};
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// The emblem: a candle flame rising between two leaves, in one colour.
void drawEmblem(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    // Saved and restored as a whole, so the caller's pen, brush and render hints survive the
    // emblem.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath flame;
    // The flame reaches from half of `size` above the centre to a fifth below it. In the header,
    // size 68 centred at y = 56 puts the tip at 22 and the base at 69.6.
    const QPointF tip(centre.x(), centre.y() - size * 0.5);
    const QPointF base(centre.x(), centre.y() + size * 0.2);
    flame.moveTo(base);
    flame.cubicTo(centre.x() - size * 0.26, centre.y() + size * 0.05, centre.x() - size * 0.08, tip.y() + size * 0.28,
                  tip.x(), tip.y());
    flame.cubicTo(centre.x() + size * 0.08, tip.y() + size * 0.28, centre.x() + size * 0.26, centre.y() + size * 0.05,
                  base.x(), base.y());
    p.drawPath(flame);
    // Each leaf is an almond shape leaning away from the flame.
    for (const int side : {-1, 1}) {
        // Each leaf gets its own saved state; without it the second would be moved and turned on
        // top of the first one's transform.
        p.save();
        p.translate(centre.x() + side * size * 0.08, centre.y() + size * 0.36);
        p.rotate(side * -58);
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.quadTo(size * 0.13, -size * 0.2, 0, -size * 0.42);
        leaf.quadTo(-size * 0.13, -size * 0.2, 0, 0);
        p.drawPath(leaf);
        p.restore();
    }
    p.restore();
}

void fillVertical(QPainter& p, const QRectF& area, const QColor& top, const QColor& bottom)
{
    // The gradient runs straight down the left edge, so the colour depends only on the height and
    // is the same across the whole width.
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(area, gradient);
}

} // namespace

QImage paintBackground()
{
    const QSize size(1600, 1000);
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillVertical(p, QRectF(image.rect()), mist(), mistDeep());
    // Soft light from the upper left, like a window in a quiet room.
    QRadialGradient light(QPointF(size.width() * 0.22, size.height() * 0.12), size.width() * 0.7);
    // White fades from alpha 120 at the centre to 0 at the radius of 1120 pixels. Beyond that the
    // last colour carries on, so the far corner keeps the plain gradient.
    light.setColorAt(0, QColor(255, 255, 255, 120));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), light);
    // Faint arcs, a calm texture that stays out of the way of the panel.
    p.setPen(QPen(QColor(255, 255, 255, 45), 3));
    // Seven circles with radii from 380 to 800 in steps of 70. Their centre, at (1472, 1050), lies
    // below the lower edge, so only upper parts show. No brush has been set, which leaves them as
    // outlines.
    for (int i = 0; i < 7; ++i) {
        const qreal r = 380 + i * 70;
        p.drawEllipse(QPointF(size.width() * 0.92, size.height() * 1.05), r, r);
    }
    return image;
}

QImage paintHeader()
{
    // Width and height come from the form's own measures, so a change to the layout carries over
    // to the picture. The positions of the texts below are fixed and do not follow it.
    const QSize size = QSize(form_measures::kPanelForm.width(), form_measures::kHeaderHeight) * kFrameScale;
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    fillVertical(p, QRectF(image.rect()), navy(), navyDark());
    // A gold rule along the bottom, 2 units or 4 image pixels high. It has to come after the
    // gradient, which covers the whole picture.
    p.fillRect(QRectF(0, size.height() - 2 * kFrameScale, size.width(), 2 * kFrameScale), gold());

    drawEmblem(p, QPointF(34 * kFrameScale, 28 * kFrameScale), 34 * kFrameScale, gold());
    p.setPen(ivory());
    p.setFont(font("DejaVu Serif", 25 * kFrameScale, QFont::Normal, 2 * kFrameScale));
    p.drawText(QRectF(62 * kFrameScale, 4 * kFrameScale, 220 * kFrameScale, 34 * kFrameScale), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Vellora"));
    p.setPen(gold());
    p.setFont(font("DejaVu Sans", 10 * kFrameScale, QFont::Normal, 1.5 * kFrameScale));
    p.drawText(QRectF(63 * kFrameScale, 34 * kFrameScale, 240 * kFrameScale, 16 * kFrameScale), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("MEMORIAL TRIBUTE STUDIO"));
    p.setPen(QColor(0xc9, 0xd4, 0xe1));
    p.setFont(font("DejaVu Serif", 11 * kFrameScale, QFont::Normal));
    // The box is the right half less 18 units, so the right-aligned line keeps that margin from
    // the edge whatever the panel's width.
    p.drawText(QRectF(size.width() / 2.0, 0, size.width() / 2.0 - 18 * kFrameScale, size.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Honouring every life with care"));
    return image;
}

QImage paintFooter()
{
    const QSize size = QSize(form_measures::kPanelForm.width(), form_measures::kFooterHeight) * kFrameScale;
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    fillVertical(p, QRectF(image.rect()), QColor(0xee, 0xf1, 0xf5), QColor(0xd9, 0xe0, 0xe8));
    // Here the rule runs along the top, where the footer meets the form, and is half as thick as
    // the header's.
    p.fillRect(QRectF(0, 0, size.width(), 1 * kFrameScale), gold());
    drawEmblem(p, QPointF(22 * kFrameScale, 29 * kFrameScale), 20 * kFrameScale, navy());
    p.setPen(navy());
    p.setFont(font("DejaVu Serif", 12 * kFrameScale, QFont::Normal, 1 * kFrameScale));
    p.drawText(QRectF(38 * kFrameScale, 12 * kFrameScale, 200 * kFrameScale, 18 * kFrameScale), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Vellora"));
    p.setPen(stone());
    p.setFont(font("DejaVu Sans", 9 * kFrameScale));
    p.drawText(QRectF(38 * kFrameScale, 29 * kFrameScale, 200 * kFrameScale, 16 * kFrameScale), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Visit our home page"));
    return image;
}

QImage paintSplash()
{
    // 640 × 400 on screen, so 1280 × 800 image pixels.
    const QSize size = QSize(640, 400) * kFrameScale;
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    fillVertical(p, QRectF(image.rect()), navy(), navyDark());
    QRadialGradient glow(QPointF(size.width() / 2.0, size.height() * 0.36), size.width() * 0.45);
    glow.setColorAt(0, QColor(255, 236, 190, 55));
    glow.setColorAt(1, QColor(255, 236, 190, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(QPen(gold(), 1 * kFrameScale));
    // The painter still has its initial empty brush, so this draws only a thin gold frame 12 units
    // inside the edge and leaves the gradient and glow visible.
    p.drawRect(QRectF(image.rect()).adjusted(12 * kFrameScale, 12 * kFrameScale, -12 * kFrameScale, -12 * kFrameScale));

    // In on-screen units the flame's tip lies at 120 - 40 = 80 and the leaves start at about 149,
    // which keeps the emblem clear of the title's box at 170.
    drawEmblem(p, QPointF(size.width() / 2.0, 120 * kFrameScale), 80 * kFrameScale, gold());
    p.setPen(ivory());
    p.setFont(font("DejaVu Serif", 54 * kFrameScale, QFont::Normal, 5 * kFrameScale));
    p.drawText(QRectF(0, 170 * kFrameScale, size.width(), 70 * kFrameScale), Qt::AlignCenter, QStringLiteral("Vellora"));
    p.setPen(gold());
    p.setFont(font("DejaVu Sans", 13 * kFrameScale, QFont::Normal, 3 * kFrameScale));
    p.drawText(QRectF(0, 240 * kFrameScale, size.width(), 24 * kFrameScale), Qt::AlignCenter,
               QStringLiteral("MEMORIAL TRIBUTE STUDIO"));
    // Starts 60 units left of the middle and is 120 wide, so it is centred under the subtitle.
    p.fillRect(QRectF(size.width() / 2.0 - 60 * kFrameScale, 276 * kFrameScale, 120 * kFrameScale, 1 * kFrameScale), gold());
    p.setPen(QColor(0xc9, 0xd4, 0xe1));
    p.setFont(font("DejaVu Serif", 14 * kFrameScale));
    p.drawText(QRectF(0, 290 * kFrameScale, size.width(), 24 * kFrameScale), Qt::AlignCenter,
               QStringLiteral("Honouring every life with care"));
    // Only the font changes; the pale blue-grey pen set for the line above is used again.
    p.setFont(font("DejaVu Sans", 10 * kFrameScale));
    p.drawText(QRectF(0, 350 * kFrameScale, size.width(), 20 * kFrameScale), Qt::AlignCenter,
               QStringLiteral("Version 3.21  \u00b7  Preparing your workstation\u2026"));
    return image;
}

QImage paintAppIcon()
{
    // Drawn at its final 128 pixels, without kFrameScale.
    QImage image = canvas(QSize(128, 128));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 128);
    fill.setColorAt(0, navy());
    fill.setColorAt(1, navyDark());
    p.setBrush(fill);
    p.setPen(QPen(gold(), 4));
    // With the 4-pixel pen centred on it, the outline covers 2 to 6 pixels from each edge, leaving
    // a narrow transparent rim.
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 26, 26);
    drawEmblem(p, QPointF(64, 66), 80, gold());
    return image;
}

} // namespace vl::artwork
