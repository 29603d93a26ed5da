#pragma once

#include "app_settings.h"
#include "service_session.h"
#include "status_bar.h"

#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/install_config.h"
#include "platform/protector.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "transfer/transfer_settings.h"

#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QDialog;

namespace vl {

class HttpClient;
class FormClient;

// Everything process-wide, created once by main() (or by a test, as many as it needs) and passed by
// reference. No other mutable state is shared between the parts of a program.
struct AppContext {
    // Where the running executable lives; InitSettings makes it AppDir. Tests point it at a temp folder.
    QString executableDir;

    Registry registry;
    Protector protector;
    Autostart autostart;
    std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    std::unique_ptr<Shell> shell = std::make_unique<SystemShell>();
    std::unique_ptr<Dialogs> dialogs;
    InstallConfig install = InstallConfig::defaults();

    AppSettings settings;
    ServiceSession session;
    StatusBarTexts status;

    // The hourglass while a request runs; a no-op without a window.
    std::function<void(bool busy)> setBusyCursor = [](bool) {};
    // Object names of the active window and its focus control for log lines; empty without a window.
    std::function<QPair<QString, QString>()> activeFormAndControl = [] { return QPair<QString, QString>(); };

    // The main HTTP client and the login check's client. The main client exists once the settings
    // dialog does; until then events cannot be delivered and go to the journal.
    std::shared_ptr<HttpClient> httpClient;
    std::shared_ptr<FormClient> loginClient;

    // Delivers one event's wire form to the service (Save_SingleEvent_db); unset = never delivered.
    std::function<bool(const QString& wireForm)> deliverEvent;

    // The login dialog: shows the user name and password, lets the user change them, and leaves the
    // fields' last contents in them however it was closed. Unset = no dialog (the fields stay).
    std::function<void(QString& userName, QString& password)> loginDialog;

    // The click and mouse-over sounds of the main window; failures are swallowed by the players.
    std::function<void()> playClickSound = [] {};
    std::function<void()> playMouseSound = [] {};

    // Runs one of the program's own modal dialogs and returns its result. Unset = QDialog::exec();
    // tests drive the open dialog instead of blocking in exec().
    std::function<int(QDialog& dialog)> runModal;

    // The splash phase's minimum length; tests shorten it.
    int splashMinimumMs = 6000;

    // The transfer engine's process-wide retry settings and its progress hook.
    TransferSettings transfer;
    ProgressHook OnFTPProgress;

    // The agent's variants of logging: failures swallowed, no events while shutting down.
    bool isAgent = false;
    bool shuttingDown = false;
};

} // namespace vl
