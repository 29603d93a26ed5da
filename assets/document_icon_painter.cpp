/*
 * Paints a small sheet-of-paper picture and stores it as an icon file. The drawing is built up
 * from back to front: the sheet, the folded corner over it, then the lines of text.
 */
#include "document_icon_painter.h"

#include "artwork_palette.h"

#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

namespace vl::artwork {

QImage paintDocumentIcon()
{
    // The edges lie on half pixels so that the 1-pixel pen covers whole ones: a line at 6.5 fills
    // the column from 6 to 7 and stays crisp despite antialiasing.
    constexpr qreal kLeft = 6.5;
    constexpr qreal kRight = 25.5;
    constexpr qreal kTop = 2.5;
    constexpr qreal kBottom = 29.5;
    constexpr qreal kFold = 7;

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath sheet;
    sheet.moveTo(kLeft, kTop);
    sheet.lineTo(kRight - kFold, kTop);
    sheet.lineTo(kRight, kTop + kFold);
    sheet.lineTo(kRight, kBottom);
    sheet.lineTo(kLeft, kBottom);
    sheet.closeSubpath();
    p.setPen(QPen(stone(), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);

    QPainterPath corner;
    corner.moveTo(kRight - kFold, kTop);
    corner.lineTo(kRight - kFold, kTop + kFold);
    corner.lineTo(kRight, kTop + kFold);
    corner.closeSubpath();
    p.setBrush(mist());
    p.drawPath(corner);

    p.setPen(QPen(slate(), 1.2));
    for (int line = 0; line < 5; ++line) {
        // The lines sit at 13.5, 16.5 and so on to 25.5, all below the fold, which ends at 9.5.
        // The last one stops at 17.5 instead of 22, like the end of a paragraph.
        const qreal y = 13.5 + line * 3;
        p.drawLine(QPointF(kLeft + 3.5, y), QPointF(line == 4 ? kRight - 8 : kRight - 3.5, y));
    }
    return image;
}

bool writeDocumentIcon(const QString& appDir)
{
    QImageWriter writer(appDir + QStringLiteral("unknow.ico"), "ico");
    return writer.write(paintDocumentIcon());
}

} // namespace vl::artwork
