/*
 * Computes positions from sizes alone, without touching a widget.
 */
#include "gui/form_layout.h"

namespace vl {

QPoint panelFormPosition(QSize client, QSize panel, int statusBarHeight)
{
    return {(client.width() - panel.width()) / 2, (client.height() - panel.height() - statusBarHeight) / 2};
}

StartButtonsPlace startButtonsPlace(QSize pagePanel, QSize button)
{
    StartButtonsPlace place;
    // The 20 is the two gaps of 10. A 675 × 360 panel with 52 × 46 buttons gives tops 101, 157 and
    // 213, left 236 and labelLeft 303.
    place.tops[0] = (pagePanel.height() - 3 * button.height() - 20) / 2;
    place.tops[1] = place.tops[0] + button.height() + 10;
    place.tops[2] = place.tops[1] + button.height() + 10;
    place.left = (pagePanel.width() - button.width() - 150) / 2;
    place.labelLeft = place.left + button.width() + 15;
    return place;
}

int footerButtonTop(int footerTop, int footerHeight, int buttonHeight)
{
    return (footerHeight - buttonHeight) / 2 + footerTop;
}

// Page width 675 with widths 72 and 72 gives lefts 593 and 516.
QVector<int> footerLeftsRightToLeft(int pageWidth, const QVector<int>& widthsRightToLeft)
{
    QVector<int> lefts;
    for (const int width : widthsRightToLeft)
        lefts << (lefts.isEmpty() ? pageWidth - width - 10 : lefts.last() - width - 5);
    return lefts;
}

bool inLinkZone(int x, int pictureWidth, double limit)
{
    // The width test comes before the division and rules out zero.
    return x > 0 && pictureWidth > 0 && double(x) / pictureWidth < limit;
}

} // namespace vl
