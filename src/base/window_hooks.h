#pragma once

#include <QPair>
#include <QString>

#include <functional>

class QDialog;

namespace vl {

// What the program's windows lend to code below them. Every hook is a no-op until a window installs it,
// so logic runs unchanged in tests and in the agent.
struct WindowHooks {
    // The hourglass while a request runs.
    std::function<void(bool busy)> setBusyCursor = [](bool) {};
    // Object names of the active window and its focus control for log lines; empty without a window.
    std::function<QPair<QString, QString>()> activeFormAndControl = [] { return QPair<QString, QString>(); };
    // The click and mouse-over sounds; failures are swallowed by the players.
    std::function<void()> playClickSound = [] {};
    std::function<void()> playMouseSound = [] {};
    // Runs one of the program's own modal dialogs and returns its result. Unset = QDialog::exec();
    // tests drive the open dialog instead of blocking in exec().
    std::function<int(QDialog& dialog)> runModal;
    // The login dialog: shows the user name and password, lets the user change them, and leaves the
    // fields' last contents in them however it was closed. Unset = no dialog (the fields stay).
    std::function<void(QString& userName, QString& password)> loginDialog;
};

} // namespace vl
