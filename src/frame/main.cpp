/*
 * Brings the program up in one process and runs it to its end. A start that finds the lock taken
 * posts a message and returns 0 before a context exists. Otherwise run() fills the context, which
 * the pages and handlers hold by reference, queues the installers that take the main window, and
 * enters the event loop. The queue must be complete before program.start().
 */
#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/program_messages.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/error_capture.h"
#include "frame/main_window.h"
#include "gui/guarded_application.h"
#include "base/program_files.h"
#include "gui/qt_dialogs.h"
#include "frame/update_check.h"
#include "frame/vellora_program.h"
#include "gui/widget_hooks.h"

#include "completed/download_page.h"
#include "platform/instance_lock.h"
#include "platform/messenger.h"
#include "platform/process_protection.h"
#include "platform/program_names.h"
#include "projects/tribute_pages.h"
#include "scanning/scan_operation.h"
#include "projects/upload_page.h"
#include "service/http_channel.h"
#include "service/login_dialog.h"
#include "service/session_login.h"
#include "store/store_pages.h"

#include <QMessageBox>

#include <optional>

using namespace vl;

namespace {

int run(GuardedApplication& app)
{
    InstanceLock lock(QLatin1String(program_names::kMain));
    if (lock.alreadyExisted()) {
        // The running instance comes forward; this one's own command line is not passed on.
        Messenger::post(window_classes::kMainWindow, message_names::kVL);
        return 0;
    }

    AppContext ctx;
    locateProgram(ctx);
    ctx.dialogs = std::make_unique<QtDialogs>(QLatin1String(program_names::kMain));
    installWidgetHooks(ctx);
    // Serves until the window's set-up puts the error capture in its place.
    app.onUncaught = [&ctx](const QString& message) {
        LogIt(ctx, message);
        ctx.dialogs->error(message);
    };

    // Declared before the program, so it is destroyed after it; stays empty when no folder is
    // given, and then no tour is scheduled.
    std::optional<DemoScreenshots> demo;
    if (const QString folder = DemoScreenshots::folderFromEnvironment(); !folder.isEmpty()) {
        demo.emplace(ctx, folder);
        demo->prepare();
    }

    VelloraProgram program(ctx);
    // The pages come first because the scan operation works on the scan page they return.
    program.windowSetup.push_back([&ctx, &program](TfMain& main) {
        TributePages& pages = installTributePages(ctx, main);
        installScanOperation(ctx, main, pages.scanPage(), program.services().scanner());
    });
    program.windowSetup.push_back([&ctx, &app](TfMain& main) {
        app.onUncaught = installErrorCapture(ctx, main);
        installUpdateCheck(ctx, main);
    });
    program.windowSetup.push_back([&ctx, &program](TfMain& main) { installDownloadPage(ctx, main, program.pictures()); });
    program.windowSetup.push_back([&ctx](TfMain& main) { installStorePages(ctx, main); });
    program.windowSetup.push_back([&ctx](TfMain& main) { installUploadPage(ctx, main); });
    installLoginDialog(ctx, program.pictures());
    program.start(app.arguments().mid(1));
    if (demo) demo->scheduleTour(program);

    const int result = app.exec();
    if (ctx.httpClient) ctx.httpClient->abort();
    // The application object belongs to main() and outlives ctx, so a handler left in place would
    // refer to a destroyed context.
    app.onUncaught = [](const QString&) {};  // the context ends here
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    protectProcess();
    // Built outside the try block: the message box in the handler needs a living application
    // object.
    GuardedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    try {
        return run(app);
    } catch (const std::exception& e) {
        // Nothing catches a failure of the start-up sequence: show it and end.
        QMessageBox::critical(nullptr, QLatin1String(program_names::kMain), QString::fromStdString(e.what()));
        return 1;
    }
}
