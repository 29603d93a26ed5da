/*
 * Provokes an error on purpose, then runs the update check, and reports what came of both. For the
 * first half the window's runModal is swapped for one that answers the bug report itself; it is
 * put back before the update check, so that dialogs there meet the tour's usual handling.
 */
#include "frame/demo/tour_support.h"

#include "base/app_context.h"
#include "base/program_files.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"
#include "platform/vl_error.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QTimer>

#include <exception>
#include <utility>

namespace vl {

void tourSupport(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    // The bug report is pictured and sent; every other dialog keeps the tour's own handling.
    auto tourModal = ctx.window.runModal;
    ctx.window.runModal = [&shots, tourModal](QDialog& dialog) {
        auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("JvSpeedButton1"));
        // Both the dialog's name and its button must match; anything else goes to the earlier
        // handler, of which the lambda holds its own copy.
        if (dialog.objectName() != QLatin1String("fBugReport") || !ok) return tourModal(dialog);
        dialog.show();
        DemoScreenshots::settle();
        shots.save(dialog, QStringLiteral("BugReport"));
        ok->click();
        return dialog.result();
    };
    // Raised from the event loop, as an unhandled error of any control would be.
    QTimer::singleShot(0, &main, [] { throw VlError(QStringLiteral("A test error raised by the demo tour")); });
    // The zero timer fires only when events are processed, so this has to run while the swapped
    // runModal is still in place.
    DemoScreenshots::settle();
    ctx.window.runModal = std::move(tourModal);
    DemoScreenshots::report(QStringLiteral("bug report files"),
                            QDir(tempFolder(ctx)).entryList({QStringLiteral("bug_*.txt"), QStringLiteral("*.jpg")}, QDir::Files)
                                .join(QStringLiteral(", ")));

    try {
        main.runRoutine(routine_names::kUpdate);
        DemoScreenshots::report(QStringLiteral("update check"), QStringLiteral("done"));
    } catch (const std::exception& e) {
        DemoScreenshots::report(QStringLiteral("update check"), QString::fromUtf8(e.what()));
    }
}

} // namespace vl
