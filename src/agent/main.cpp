#include "agent_tour.h"
#include "agent_window.h"
#include "helper_ftp_connection.h"
#include "helper_http_channel.h"
#include "system_tray.h"
#include "tray_texts.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/program_files.h"
#include "gui/guarded_application.h"
#include "gui/qt_dialogs.h"
#include "platform/instance_lock.h"
#include "platform/process_protection.h"
#include "platform/program_names.h"
#include "platform/user_input_hold.h"
#include "service/log_delivery.h"

using namespace vl;

namespace {

int runAgent(GuardedApplication& app, AppContext& ctx)
{
    // One agent per session: a second start ends silently.
    InstanceLock lock(QLatin1String(program_names::kAgent));
    if (lock.alreadyExisted()) return 0;

    locateProgram(ctx);
    ctx.settings.ServiceBaseUrl = ctx.install.serviceBaseUrl;
    ctx.settings.ServiceSiteName = ctx.install.serviceSiteName;
    ctx.dialogs = std::make_unique<QtDialogs>(tray_texts::kAgentTitle);
    // Requests and transfers run in the transfer helper, started for each piece of work: the agent
    // itself never loads the network libraries, and keeps little memory while it waits.
    const QString helper = programFolder(ctx) + QLatin1String(program_names::kAgentHelper);
    ctx.httpClient = std::make_shared<HelperHttpChannel>(helper);
    ctx.newFtpConnection = [helper] { return std::make_unique<HelperFtpConnection>(helper); };

    SystemTray tray(ctx.executableDir);
    TfVLAgent agent(ctx, tray);
    QObject::connect(&agent, &TfVLAgent::closed, &app, &QCoreApplication::quit);
    if (const QString shots = qEnvironmentVariable("VELLORA_DEMO_SCREENSHOTS"); !shots.isEmpty())
        installAgentTour(ctx, agent, shots);
    if (!agent.InitSettings()) return 0;
    installEventDelivery(ctx);
    const int result = app.exec();
    ctx.httpClient->abort();
    return result;
}

} // namespace

// The tray agent: one per session, works with the account the main program stored. It is never on
// screen but for its tray icon, its balloons and the transfer and message windows it opens.
int main(int argc, char** argv)
{
    protectProcess();
    GuardedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationName(tray_texts::kAgentTitle);
    // The tray menu stays usable while the agent waits for the service (Exit above all: the main
    // client has no time-out of its own); the agent's busy flag disables the items that start work.
    setUserInputHeldDuringWaits(false);

    AppContext ctx;
    ctx.policy = ProgramPolicy::agent();
    // Uncaught errors go to the agent's log, never on screen.
    app.onUncaught = [&ctx](const QString& message) { LogIt(ctx, message); };
    // The start-up steps are no exception: whatever they raise goes to the log too.
    try {
        return runAgent(app, ctx);
    } catch (const std::exception& error) {
        LogIt(ctx, error);
    } catch (...) {
        LogIt(ctx, QStringLiteral("Unknown error at start"));
    }
    return 1;
}
