#include "start_request.h"

#include "main_pages.h"

namespace vl {

StartRequest startRequestFrom(const QStringList& arguments)
{
    if (arguments.isEmpty()) return StartRequest::None;
    const QString& word = arguments.first();
    if (word == message_names::kTrayCalledBurn) return StartRequest::Burn;
    if (word == message_names::kTrayCalledPrint) return StartRequest::Print;
    return StartRequest::NewTribute;
}

MessageResponse responseToMessage(const QString& message, const QString& activePage)
{
    MessageResponse response;
    const bool onStart = activePage == page_names::kStart;
    if (message == message_names::kVL) {
        response.comeForward = true;
        if (onStart) {
            response.setScanOnShow = true;
            response.routine = QStringLiteral("btn_1_NewTributeClick");
        } else if (activePage == page_names::kNewTribute) {
            response.setScanOnShow = true;
        } else if (activePage == page_names::kScan) {
            response.routine = QStringLiteral("btn_3_ScanClick");
        }
    } else if (message == message_names::kTrayCalled) {
        response.comeForward = true;
    } else if (message == message_names::kTrayCalledBurn) {
        response.comeForward = true;
        if (onStart) response.routine = QStringLiteral("btn_1_BurnClick");
    } else if (message == message_names::kTrayCalledPrint) {
        response.comeForward = true;
        if (onStart) response.routine = QStringLiteral("btn_1_PrintClick");
    }
    return response;
}

} // namespace vl
