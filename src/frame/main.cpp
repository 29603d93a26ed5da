#include "activity_log.h"
#include "app_context.h"
#include "event_journal.h"
#include "guarded_application.h"
#include "qt_dialogs.h"
#include "settings_store.h"
#include "support_file_versions.h"
#include "widget_hooks.h"

#include "platform/app_paths.h"
#include "platform/instance_lock.h"
#include "platform/messenger.h"
#include "platform/program_names.h"
#include "platform/vl_error.h"
#include "service/http_client.h"
#include "service/log_delivery.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include <array>

using namespace vl;

namespace {

// The main window until its pages arrive: the status bar's three panels and the message endpoint.
QMainWindow* createMainWindow(AppContext& ctx)
{
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("fMain"));
    window->setWindowTitle(QLatin1String(program_names::kMain));
    window->resize(800, 500);
    std::array<QLabel*, 3> panels{};
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QLabel(ctx.status.text(static_cast<StatusBarTexts::Panel>(i)), window);
        window->statusBar()->addWidget(panels[i], i == 2 ? 1 : 0);
    }
    ctx.status.changed = [panels](StatusBarTexts::Panel panel, const QString& text) { panels[panel]->setText(text); };
    return window;
}

int run(GuardedApplication& app)
{
    InstanceLock lock(QLatin1String(program_names::kMain));
    if (lock.alreadyExisted()) {
        // The running instance comes forward; this one's own command line is not passed on.
        Messenger::post(QStringLiteral("TfMain"), QStringLiteral("VL"));
        return 0;
    }

    AppContext ctx;
    ctx.executableDir = appDirOfExecutable();
    ctx.settings.AppDir = ctx.executableDir;  // so entries logged before the settings load land here
    ctx.install = InstallConfig::load(ctx.executableDir, ctx.protector);
    ctx.dialogs = std::make_unique<QtDialogs>(QLatin1String(program_names::kMain));
    installWidgetHooks(ctx);
    app.onUncaught = [&ctx](const QString& message) {
        LogIt(ctx, message);
        ctx.dialogs->error(message);
    };

    Log_Event(ctx, 1);
    app.setApplicationName(QLatin1String(program_names::kMain));
    ctx.httpClient = std::make_shared<HttpClient>();
    installEventDelivery(ctx);
    LogSupportFileVersions(ctx);

    InitSettings(ctx);
    UploadLog_db(ctx);
    UploadEvents_db(ctx);

    QMainWindow* window = createMainWindow(ctx);
    Messenger messenger;
    messenger.listen(QStringLiteral("TfMain"), QLatin1String(program_names::kMain), [window](const QString&) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    if (ctx.settings.StartMaximized) window->showMaximized(); else window->show();

    const int result = app.exec();
    ctx.httpClient->abort();
    ctx.status.changed = nullptr;
    delete window;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    try {
        return run(app);
    } catch (const std::exception& e) {
        // Nothing catches a failure of the start-up sequence: show it and end.
        QMessageBox::critical(nullptr, QLatin1String(program_names::kMain), QString::fromStdString(e.what()));
        return 1;
    }
}
