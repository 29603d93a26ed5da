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

// The routines the window's buttons, the start-up and the messages of the other programs run. A button
// runs the routine named after it (clickRoutineOf).
namespace routine_names {
inline const QString kStartNewTribute = QStringLiteral("btn_1_NewTributeClick");
inline const QString kStartBurn = QStringLiteral("btn_1_BurnClick");
inline const QString kStartPrint = QStringLiteral("btn_1_PrintClick");
inline const QString kStartOrderSupplies = QStringLiteral("btn_1_OrderSuppliesClick");
inline const QString kStartDemo = QStringLiteral("btn_1_DemoClick");
inline const QString kNewTributeCancel = QStringLiteral("btn_2_CancelClick");
inline const QString kNewTributeNext = QStringLiteral("btn_2_NextClick");
inline const QString kScanBack = QStringLiteral("btn_3_BackClick");
inline const QString kScanNext = QStringLiteral("btn_3_NextClick");
inline const QString kScanStart = QStringLiteral("btn_3_ScanClick");
inline const QString kUploadBack = QStringLiteral("btn_4_BackClick");
inline const QString kUploadFinish = QStringLiteral("btn_4_FinishClick");
inline const QString kDownloadClose = QStringLiteral("btn_5_CloseClick");
inline const QString kSuppliesCancel = QStringLiteral("btn_7_CancelClick");
inline const QString kSuppliesNext = QStringLiteral("btn_7_NextClick");
inline const QString kOrderBack = QStringLiteral("btn_8_BackClick");
inline const QString kOrderSubmit = QStringLiteral("btn_8_SubmitClick");
inline const QString kUpdate = QStringLiteral("btn_updateClick");
} // namespace routine_names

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
