/*
 * Scans twice into the demo tribute, first with a plain scan and then with a feeder batch set up
 * through the scanner console. The scan settings in the shared context are set first, the tribute
 * is reopened to reach the scan page, and both scans go through scanAndWait(), which returns when
 * the pages are written or the time is up. In between, the modal handler is swapped for one that
 * operates the console. Without the default folder, a scanner library or a source the step ends
 * early.
 */
#include "frame/demo/tour_scanning.h"

#include "base/app_context.h"
#include "frame/admin_dialog.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/demo/demo_tribute_tour.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"
#include "imaging/scan_page.h"
#include "imaging/thumb_strip.h"
#include "projects/tribute_pages.h"
#include "scanning/scan_operation.h"
#include "scanning/scanning_group.h"
#include "scanning/twain_component.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QStackedWidget>
#include <QTimer>

namespace vl {

namespace {

constexpr int kScanTimeoutMs = 60000;
constexpr int kDemoDpi = 150;
constexpr int kFeederBatchPages = 3;

// Runs the scan page's scan and waits until its pages are in.
void scanAndWait(TfMain& main, twain::TwainComponent& twain)
{
    // The loop is connected before the scan starts. Finished and cancelled both end the wait, and
    // the timer ends it after 60 seconds if neither comes.
    QEventLoop loop;
    QObject::connect(&twain, &twain::TwainComponent::acquireFinished, &loop, &QEventLoop::quit);
    QObject::connect(&twain, &twain::TwainComponent::acquireCancelled, &loop, &QEventLoop::quit);
    QTimer::singleShot(kScanTimeoutMs, &loop, &QEventLoop::quit);
    main.runRoutine(routine_names::kScanStart);
    // A scan that is already over has sent its signal, and a quit() before exec() has no effect,
    // so entering the loop then would mean waiting for the timer.
    if (twain.acquiring()) loop.exec();
    // The pages are written while the scanner delivers: the last ones are still on their way.
    if (auto* operation = main.findChild<ScanOperation*>(QStringLiteral("ScanOperation")); operation && operation->pagesBeingWritten() > 0) {
        // The 60 seconds start anew for the writing, so the two waits together can last up to two
        // minutes.
        QEventLoop writing;
        QObject::connect(operation, &ScanOperation::pagesWritten, &writing, &QEventLoop::quit);
        QTimer::singleShot(kScanTimeoutMs, &writing, &QEventLoop::quit);
        writing.exec();
    }
    DemoScreenshots::settle();
}

void reportScans(ScanPage& page)
{
    DemoScreenshots::report(QStringLiteral("scans"), QDir(page.scannedFolder()).entryList(QDir::Files, QDir::Name).join(", "));
}

// The console as a technician uses it: to its second page, the feeder switched on for batches of
// three pages, the source's capabilities listed.
void driveConsole(QDialog& console, DemoScreenshots& shots)
{
    console.show();
    const auto combo = [&console](const char* name) { return console.findChild<QComboBox*>(QLatin1String(name)); };
    console.findChild<QStackedWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
    combo("Combo1")->setCurrentText(QStringLiteral("CAP_FEEDERENABLED"));
    combo("Combo3")->setCurrentText(QStringLiteral("Set value"));
    combo("SetCombo")->setCurrentText(QStringLiteral("True"));
    console.findChild<QAbstractButton*>(QStringLiteral("GoSend"))->click();
    combo("Combo1")->setCurrentText(QStringLiteral("CAP_XFERCOUNT"));
    combo("Combo3")->setCurrentText(QStringLiteral("Set value"));
    combo("SetCombo")->setCurrentText(QString::number(kFeederBatchPages));
    console.findChild<QAbstractButton*>(QStringLiteral("GoSend"))->click();
    combo("Combo1")->setCurrentText(QStringLiteral("CAP_SUPPORTEDCAPS"));
    combo("Combo3")->setCurrentText(QStringLiteral("rcGet"));
    console.findChild<QAbstractButton*>(QStringLiteral("GoSend"))->click();
    DemoScreenshots::settle();
    shots.save(console, QStringLiteral("Console"));
    // Closes the console with Accepted, the result that the temporary handler in tourScanning()
    // passes on.
    console.accept();
}

} // namespace

void tourScanning(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    auto* pages = main.findChild<TributePages*>(QStringLiteral("TributePages"));
    auto* operation = main.findChild<ScanOperation*>(QStringLiteral("ScanOperation"));
    if (!operation) return;
    twain::TwainComponent& twain = operation->scanner();
    // The order of the tests counts: the source manager is loaded only after the library, and the
    // sources are counted only once both are there.
    if (!pages || !QFileInfo(ctx.settings.DefaultFolder).isDir() || !twain.LoadLibrary() || !twain.LoadSourceManager() ||
        twain.SourceCount() == 0)
        return;
    // The first source listed is the one used. These four settings are not put back when the step
    // ends, so the steps after it find them changed.
    ctx.settings.ScanSourceName = twain.Source(0).ProductName;
    ctx.settings.ShowTwainSource = false;
    ctx.settings.UseScanDpi = true;
    ctx.settings.ScanDpi = kDemoDpi;

    // The demo tribute, reopened by its name and taken to the scan page.
    main.runRoutine(routine_names::kStartNewTribute);
    main.findChild<QComboBox*>(QStringLiteral("eName"))->setEditText(kDemoHonoree);
    DemoScreenshots::settle();
    main.runRoutine(routine_names::kNewTributeNext);
    // If the routine did not lead to the scan page, there is nothing to scan into and the step
    // ends.
    if (main.activePageName() != page_names::kScan) return;
    ScanPage& scanPage = pages->scanPage();

    scanAndWait(main, twain);
    reportScans(scanPage);
    shots.save(main, QStringLiteral("Scan_one_page"));

    // The console, opened as a technician does: "j" in the settings' scanner list.
    TfAdmin& settings = *main.settingsDialog();
    settings.fillControls();
    QEventLoop listing;
    QTimer::singleShot(kScanTimeoutMs, &listing, &QEventLoop::quit);
    while (!settings.scanningGroup().sourcesListed() && listing.processEvents(QEventLoop::WaitForMoreEvents)) {}
    // The tour's own handler is kept so that it can be put back after the console. The temporary
    // one treats whatever dialog it gets as the console and looks up the console's controls in it
    // by name, so it must not stay in place for other dialogs.
    const auto runModal = std::exchange(ctx.window.runModal, [&shots](QDialog& dialog) {
        driveConsole(dialog, shots);
        return dialog.result();
    });
    settings.scanningGroup().openConsole();
    ctx.window.runModal = runModal;

    // With the feeder on, one scan brings in the batch.
    scanAndWait(main, twain);
    reportScans(scanPage);
    DemoScreenshots::report(QStringLiteral("selected scan"), scanPage.strip().fileName(scanPage.strip().selectedIndex()));
    shots.save(main, QStringLiteral("Scan_feeder_batch"));
    main.runRoutine(routine_names::kScanBack);
}

} // namespace vl
