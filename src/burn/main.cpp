// VelloraBurn <file>: burns a DVD image file to a disc, checks what was written and ejects the disc.
// Started by Burn like any burner program, with the file as its one argument.

#include "burn_options.h"
#include "burn_window.h"
#include "disc_drive.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/program_files.h"
#include "gui/guarded_application.h"
#include "gui/qt_dialogs.h"
#include "gui/unattended_dialogs.h"
#include "platform/process_protection.h"
#include "platform/program_names.h"

#include <QPixmap>
#include <QTextStream>
#include <QTimer>

using namespace vl;

namespace {

constexpr int kPictureDelayMs = 300;

void report(const QString& kind, const QString& text)
{
    QTextStream(stderr) << "[" << kind << "] " << text << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    protectProcess();
    GuardedApplication app(argc, argv);
    app.setApplicationName(QLatin1String(program_names::kBurn));
    AppContext ctx;
    // A log that cannot be written never stops a burn.
    ctx.policy.swallowLogFailures = true;
    app.onUncaught = [&ctx](const QString& message) { LogIt(ctx, message); };
    locateProgram(ctx);

    const BurnOptions options = parseBurnOptions(app.arguments().mid(1));
    if (options.unattended)
        ctx.dialogs = std::make_unique<UnattendedDialogs>(report);
    else
        ctx.dialogs = std::make_unique<QtDialogs>(QLatin1String(program_names::kBurn));
    if (!options.error.isEmpty()) {
        LogIt(ctx, options.error);
        ctx.dialogs->error(options.error);
        return 2;
    }
    BurnLibrary library;
    if (!library.started()) {
        const QString message = QStringLiteral("The disc-burning library could not be started.");
        LogIt(ctx, message);
        ctx.dialogs->error(message);
        return 1;
    }

    BurnWindow window(ctx, options);
    if (options.unattended) {
        QObject::connect(&window, &BurnWindow::finished, &app, [&](bool ok) {
            // Ends once the window shows the outcome, with a picture of it when one was asked for.
            QTimer::singleShot(kPictureDelayMs, &app, [&, ok] {
                if (!options.picture.isEmpty()) window.grab().save(options.picture);
                app.exit(ok ? 0 : 1);
            });
        });
    }
    window.show();
    window.start();
    return app.exec();
}
