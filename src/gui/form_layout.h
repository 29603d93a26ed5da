#pragma once

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QVector>

namespace vl {

// The main window's fixed measures.
namespace form_measures {
constexpr QSize kInitialWindow{802, 599};
constexpr QSize kMinimumWindow{800, 500};
constexpr QSize kPanelForm{674, 493};
constexpr int kHeaderHeight = 57;
constexpr int kFooterHeight = 57;
constexpr QSize kPagePanel{675, 360};
constexpr QSize kStartButton{52, 46};
constexpr QSize kFooterButton{72, 22};
constexpr int kWideFooterButton = 118;    // btn_1_OrderSupplies, btn_8_Submit
constexpr int kDownloadButtonWidth = 149; // btn_5_Download
constexpr int kStatusPanelWidths[3] = {250, 75, 50};
} // namespace form_measures

// FormResize's arithmetic. Every division is an integer division rounding toward zero.

// Where panel_Form goes: centred in the client area above the status bar; negative when the window
// is smaller than the panel.
QPoint panelFormPosition(QSize client, QSize panel, int statusBarHeight);

// The start page's three buttons from the top (New Tribute, Burn, Print) and their link labels.
struct StartButtonsPlace {
    int left = 0;
    int tops[3] = {0, 0, 0};
    int labelLeft = 0;
    int labelTopOffset = 10;  // below each button's top
};
StartButtonsPlace startButtonsPlace(QSize pagePanel, QSize button);

// The footer row's top: centred on the footer picture.
int footerButtonTop(int footerTop, int footerHeight, int buttonHeight);

// The lefts of a page's footer buttons, given their widths from right to left.
QVector<int> footerLeftsRightToLeft(int pageWidth, const QVector<int>& widthsRightToLeft);

// A left that centres a control in a bar.
inline int centredLeft(int barWidth, int width) { return (barWidth - width) / 2; }

// True while x lies in the link zone of a picture: 0 < x and x / width < limit.
bool inLinkZone(int x, int pictureWidth, double limit);
constexpr double kHeaderLinkLimit = 0.36;
constexpr double kFooterLinkLimit = 0.35;

} // namespace vl
