#include "base/activity_log.h"
#include "base/agent_settings.h"
#include "base/app_context.h"
#include "gui/guarded_application.h"
#include "base/program_files.h"

#include "platform/instance_lock.h"
#include "platform/messenger.h"
#include "platform/program_names.h"
#include "service/http_client.h"
#include "service/log_delivery.h"

using namespace vl;

namespace {

int run(GuardedApplication& app, AppContext& ctx)
{
    InstanceLock lock(QLatin1String(program_names::kAgent));
    if (lock.alreadyExisted()) return 0;

    locateProgram(ctx);
    ctx.settings.ServiceBaseUrl = ctx.install.serviceBaseUrl;
    ctx.settings.ServiceSiteName = ctx.install.serviceSiteName;
    app.setApplicationName(QStringLiteral("Vellora Agent"));

    AgentSettings settings;
    if (!loadAgentSettings(ctx, settings)) return 0;
    ctx.httpClient = std::make_shared<HttpClient>();
    installEventDelivery(ctx);

    Messenger messenger;
    messenger.listen(QStringLiteral("TfVLAgent"), QStringLiteral("VLAgent"), [&](const QString& message) {
        if (message == QLatin1String("VLCloseAgent")) {
            ctx.policy.recordEvents = false;  // shutting down
            app.quit();
        }
    });
    const int result = app.exec();
    ctx.httpClient->abort();
    return result;
}

} // namespace

// The tray agent: one per session, works with the account the main program stored.
int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    AppContext ctx;
    ctx.policy = ProgramPolicy::agent();
    // Uncaught errors go to the agent's log, never on screen; the start-up steps are no exception.
    app.onUncaught = [&ctx](const QString& message) { LogIt(ctx, message); };
    try {
        return run(app, ctx);
    } catch (const std::exception& error) {
        LogIt(ctx, error);
    } catch (...) {
        LogIt(ctx, QStringLiteral("Unknown error at start"));
    }
    return 1;
}
