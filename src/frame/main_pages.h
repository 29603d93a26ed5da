#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The seven pages of the main window's page control, named as the controls are.
namespace page_names {
inline const QString kStart = QStringLiteral("TabSh_1_Start");
inline const QString kNewTribute = QStringLiteral("TabSh_2_NewTribute");
inline const QString kScan = QStringLiteral("TabSh_3_Scan");
inline const QString kUpload = QStringLiteral("TabSh_4_Upload");
inline const QString kDownload = QStringLiteral("TabSh_5_Download");
inline const QString kOrderSupplies = QStringLiteral("TabSh_7_OrderSuplies");
inline const QString kOrderSubmit = QStringLiteral("TabSh_8_OrderSubmit");
} // namespace page_names

// The pages in their order in the page control.
QStringList allPages();

// The footer buttons of a page, right to left (the order in which they are laid out from the right
// edge); empty for an unknown page.
QStringList footerButtonsRightToLeft(const QString& page);

// Every footer button of every page.
QStringList allFooterButtons();

// The name of each page's white content panel ("Panel_1_Start" for "TabSh_1_Start").
QString pagePanelName(const QString& page);

// The routine a button runs when clicked: its name followed by "Click" ("btn_2_Next" → "btn_2_NextClick").
QString clickRoutineOf(const QString& buttonName);

} // namespace vl
