/*
 * Passes events on to Qt and turns an exception that escapes a handler into a message for the
 * callback; such an event is reported as not handled.
 */
#include "gui/guarded_application.h"

#include <exception>

namespace vl {

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        onUncaught(QString::fromStdString(e.what()));
    } catch (...) {
        onUncaught(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace vl
