/*
 * Draws the numbered button pictures and the small dialog icons in memory and hands them back as
 * images. A picture's number decides everything about it: its size, whether it carries a symbol or
 * a caption, its colours and whether it shows the hover look. paintButtonPicture sends the number
 * to one of two painters, and both take their canvas from buttonPictureSize, doubled. The dialog
 * icons are chosen by kind instead and are drawn at a fixed 32 × 32.
 */
#include "button_painter.h"

#include "artwork_palette.h"

#include "gui/button_pictures.h"
#include "gui/form_layout.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vl::artwork {

namespace {

// Image pixels per on-screen pixel. Sizes from buttonPictureSize are multiplied by it, and so are
// border widths and font sizes, which would otherwise look half as large when shown.
constexpr int kScale = 2;

// Three buttons with two forms each: halving 2 to 7 as integers gives 1, 1, 2, 2, 3, 3, which is
// what drawStartSymbol switches on.
bool isStartPicture(int number) { return number >= 2 && number <= 7; }
bool isHover(int number) { return number % 2 == 1; }
// Cancel and Back step away from the task: a quieter, lighter face.
bool isQuiet(int number) { return (number >= 14 && number <= 15) || (number >= 18 && number <= 19); }

// Every symbol is laid out around the centre of `area` in multiples of r, so it grows with the
// button's height. The pen and brush set here stay on the painter afterwards, which is why the
// symbol is drawn last.
void drawStartSymbol(QPainter& p, int number, const QRectF& area, const QColor& ink)
{
    p.setPen(QPen(ink, 2.4 * kScale / 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = area.center();
    const qreal r = area.height() * 0.30;
    // Both forms of a button share a symbol: 4 and 5 both give 2, the disc.
    switch (number / 2) {
    case 1: {  // New Tribute: a candle with its flame
        const QRectF candle(c.x() - r * 0.35, c.y() - r * 0.15, r * 0.7, r * 1.25);
        p.drawRoundedRect(candle, 2, 2);
        QPainterPath flame;
        const QPointF tip(c.x(), c.y() - r * 1.05);
        flame.moveTo(c.x(), c.y() - r * 0.3);
        flame.cubicTo(c.x() - r * 0.45, c.y() - r * 0.45, c.x() - r * 0.1, tip.y() + r * 0.25, tip.x(), tip.y());
        flame.cubicTo(c.x() + r * 0.1, tip.y() + r * 0.25, c.x() + r * 0.45, c.y() - r * 0.45, c.x(), c.y() - r * 0.3);
        // The gold brush is set only now, so the candle's body above stays an outline while the
        // flame is filled.
        p.setBrush(gold());
        p.drawPath(flame);
        break;
    }
    case 2:  // Burn DVDs: a disc
        p.drawEllipse(c, r * 1.1, r * 1.1);
        p.drawEllipse(c, r * 0.28, r * 0.28);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this highlight starts at 30° and covers 60°.
        p.drawArc(QRectF(c.x() - r * 0.75, c.y() - r * 0.75, r * 1.5, r * 1.5), 30 * 16, 60 * 16);
        break;
    case 3: {  // Print Artwork: a printer with its sheet
        p.drawRect(QRectF(c.x() - r * 0.6, c.y() - r * 1.1, r * 1.2, r * 0.7));
        p.drawRoundedRect(QRectF(c.x() - r * 1.1, c.y() - r * 0.4, r * 2.2, r * 0.95), 3, 3);
        p.drawRect(QRectF(c.x() - r * 0.6, c.y() + r * 0.25, r * 1.2, r * 0.8));
        break;
    }
    default:
        break;
    }
}

QImage paintStartPicture(int number)
{
    const QSize size = buttonPictureSize(number) * kScale;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its outline, so the 2-pixel border reaches 1 pixel beyond the face. The
    // inset of 2 keeps it, with its smoothed edge, inside the image.
    const QRectF face = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0, isHover(number) ? slate() : navy());
    fill.setColorAt(1, isHover(number) ? navy() : navyDark());
    p.setPen(QPen(isHover(number) ? gold() : navyDark(), kScale));
    p.setBrush(fill);
    p.drawRoundedRect(face, 10, 10);
    drawStartSymbol(p, number, face, ivory());
    return image;
}

QImage paintCaptionPicture(int number)
{
    const QSize size = buttonPictureSize(number) * kScale;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inset by half the 2-pixel border, so the border ends exactly at the image's edge without
    // being cut off.
    const QRectF face = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    const bool hover = isHover(number);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    QColor ink = ivory();
    // The quiet face is light, so its caption needs the dark ink; ivory would hardly show on it.
    // Hover makes either kind of face lighter.
    if (isQuiet(number)) {
        fill.setColorAt(0, hover ? QColor(0xf4, 0xf6, 0xf9) : QColor(0xe8, 0xec, 0xf1));
        fill.setColorAt(1, hover ? QColor(0xdc, 0xe3, 0xeb) : QColor(0xcf, 0xd7, 0xe1));
        ink = navy();
    } else {
        fill.setColorAt(0, hover ? slate() : navy());
        fill.setColorAt(1, hover ? navy() : navyDark());
    }
    p.setPen(QPen(hover ? gold() : (isQuiet(number) ? mistDeep() : navyDark()), kScale));
    p.setBrush(fill);
    // A radius a little under half the height gives almost fully round ends: a picture 52 pixels
    // high would get 20.
    p.drawRoundedRect(face, size.height() / 2.6, size.height() / 2.6);

    // The caption shrinks until it fits with a margin on either side.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(QFont::DemiBold);
    const QString caption = pictureCaption(number);
    // Tries 22 pixels down to 16. The 20 pixels held back leave 10 on each side of the centred
    // caption. If even 16 is too wide, the loop ends with that size set and the caption is drawn
    // with less margin.
    for (int pixels = 11 * kScale; pixels >= 8 * kScale; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(caption) <= face.width() - 10 * kScale) break;
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(face, Qt::AlignCenter, caption);
    return image;
}

} // namespace

// Gives the size before doubling. Both numbers of a pair fall into the same branch, so a button
// keeps its size when the hover picture replaces the normal one.
QSize buttonPictureSize(int number)
{
    using namespace form_measures;
    if (isStartPicture(number)) return kStartButton;
    if (number >= 34 && number <= 37) return {kWideFooterButton, kFooterButton.height()};
    if (number == 30 || number == 31) return {kDownloadButtonWidth, kFooterButton.height()};
    return kFooterButton;
}

QImage paintButtonPicture(int number)
{
    return isStartPicture(number) ? paintStartPicture(number) : paintCaptionPicture(number);
}

QString dialogIconFileName(IconKind kind)
{
    switch (kind) {
    case IconKind::Ok: return QStringLiteral("icon_ok.png");
    case IconKind::Cancel: return QStringLiteral("icon_cancel.png");
    case IconKind::Connect: return QStringLiteral("icon_connect.png");
    case IconKind::Support: return QStringLiteral("icon_support.png");
    }
    // Reached only by a value outside the enumeration, since each named kind returns above.
    return {};
}

QImage paintDialogIcon(IconKind kind)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(navy(), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (kind) {
    case IconKind::Ok:
        p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
        break;
    case IconKind::Cancel:
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case IconKind::Connect:
        // The two arcs are the outer halves of ellipses centred at x = 11 and x = 21. The first
        // runs from the top round the left side, the second from the bottom round the right, and
        // the line joins the two centres.
        p.drawArc(QRectF(4, 10, 14, 12), 90 * 16, 180 * 16);
        p.drawArc(QRectF(14, 10, 14, 12), -90 * 16, 180 * 16);
        p.drawLine(QPointF(11, 16), QPointF(21, 16));
        break;
    case IconKind::Support: {
        QPainterPath heart;
        // The heart starts at its lower point, climbs the left side to the notch at (16, 11) and
        // comes back down the right, so the path closes where it began and can be filled.
        heart.moveTo(16, 27);
        heart.cubicTo(2, 17, 5, 5, 16, 11);
        heart.cubicTo(27, 5, 30, 17, 16, 27);
        p.setBrush(gold());
        p.setPen(QPen(navy(), 2));
        p.drawPath(heart);
        break;
    }
    }
    return image;
}

} // namespace vl::artwork
