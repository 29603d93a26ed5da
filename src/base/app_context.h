#pragma once

#include "base/app_settings.h"
#include "base/program_policy.h"
#include "base/protocol_log.h"
#include "base/service_session.h"
#include "base/status_bar.h"
#include "base/window_hooks.h"

#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/install_config.h"
#include "platform/protector.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "base/transfer_values.h"

#include <QString>

#include <functional>
#include <memory>

namespace vl {

class FormClient;
class FtpConnection;
class HttpChannel;

// Everything process-wide, created once by main() (or by a test, as many as it needs) and passed by
// reference. No other mutable state is shared between the parts of a program.
struct AppContext {
    // The program folder: where the running executable lives with the other programs, the artwork, the
    // sounds and install.cfg. AppDir is derived from it (programDataFolder). Tests point it at a temp folder.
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

    // What the program's windows lend to the rest; no-ops without a window.
    WindowHooks window;
    // How logging, the journal and requests behave in this program (the agent installs its own).
    ProgramPolicy policy;

    // The main HTTP client and the login check's client. The main client exists once the settings
    // dialog does; until then events cannot be delivered and go to the journal.
    std::shared_ptr<HttpChannel> httpClient;
    std::shared_ptr<FormClient> loginClient;
    // Makes the program's kind of FTP connection: FtpClient in this process (the main program), a
    // connection through its transfer helper process (the agent). Unset: no FTP at all.
    std::function<std::unique_ptr<FtpConnection>()> newFtpConnection;

    // Delivers one event's wire form to the service (Save_SingleEvent_db); unset = never delivered.
    std::function<bool(const QString& wireForm)> deliverEvent;

    // The support person's protocol log (off unless install.cfg turns it on). Shared so that a worker
    // thread may keep it while the context lives.
    std::shared_ptr<ProtocolLog> protocolLog = std::make_shared<ProtocolLog>();

    // The splash phase's minimum length; tests shorten it.
    int splashMinimumMs = 6000;

    // The transfer engine's process-wide retry settings and its progress hook.
    TransferSettings transfer;
    ProgressHook OnFTPProgress;
};

} // namespace vl
