/*
 * Turns outside requests into decisions for the main window: a command-line word becomes a
 * StartRequest, and a message becomes a MessageResponse that depends on the page showing. Neither
 * function touches a window or keeps state; the caller carries out what is returned.
 */
#include "frame/start_request.h"

#include "gui/main_pages.h"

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
            response.routine = routine_names::kStartNewTribute;
        } else if (activePage == page_names::kNewTribute) {
            // Here the flag is set without a routine, as the New Tribute page is already showing.
            response.setScanOnShow = true;
        } else if (activePage == page_names::kScan) {
            response.routine = routine_names::kScanStart;
        }
    } else if (message == message_names::kTrayCalled) {
        response.comeForward = true;
    } else if (message == message_names::kTrayCalledBurn) {
        response.comeForward = true;
        // On another page the window comes forward but no routine runs.
        if (onStart) response.routine = routine_names::kStartBurn;
    } else if (message == message_names::kTrayCalledPrint) {
        response.comeForward = true;
        if (onStart) response.routine = routine_names::kStartPrint;
    }
    return response;
}

} // namespace vl
