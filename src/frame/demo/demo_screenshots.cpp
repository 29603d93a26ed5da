/*
 * Replaces the program's dialogs, shell and modal loop with ones that answer by themselves, then
 * takes the main window through a fixed table of steps and numbers the pictures they make.
 * prepare() has to run first: it installs the replacements in the shared AppContext and keeps the
 * pointers through which steps queue picker answers. scheduleTour() then starts the walk from the
 * event loop, and each step gets the context, the main window and this object. The picture methods
 * all end in savePicture(), which holds the one running counter.
 */
#include "frame/demo/demo_screenshots.h"

#include "frame/admin_dialog.h"
#include "base/app_context.h"
#include "frame/demo/demo_tribute_tour.h"
#include "frame/demo/reporting_shell.h"
#include "frame/demo/tour_agent.h"
#include "frame/demo/tour_burn.h"
#include "frame/demo/tour_completed.h"
#include "frame/demo/tour_production.h"
#include "frame/demo/tour_store.h"
#include "frame/demo/tour_support.h"
#include "frame/demo/tour_themes.h"
#include "frame/demo/tour_scanning.h"
#include "frame/demo/tour_submission.h"
#include "gui/main_pages.h"
#include "gui/unattended_dialogs.h"
#include "frame/main_window.h"
#include "frame/vellora_program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <utility>

namespace vl {

namespace {

constexpr int kSettleMs = 400;


} // namespace

DemoScreenshots::DemoScreenshots(AppContext& ctx, QString folder) : m_ctx(ctx), m_folder(std::move(folder)) {}

// Blocks the caller but not the program: the nested loop goes on delivering events for 400 ms,
// until the first timeout ends it. Slots can therefore run while a step waits here.
void DemoScreenshots::settle()
{
    QTimer timer;
    timer.start(kSettleMs);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();
}

// Static, so that it can also serve as the message callback of the unattended dialogs. Each "\r\n"
// becomes " / " in a copy of the text, which keeps such a message on one line.
void DemoScreenshots::report(const QString& kind, const QString& text)
{
    QTextStream(stderr) << "[" << kind << "] " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))
                        << Qt::endl;
}

void DemoScreenshots::chooseFilesNext(const QStringList& files)
{
    // Null until prepare() has run; a call before that is dropped.
    if (m_filesToChoose) *m_filesToChoose = files;
}

void DemoScreenshots::chooseFileNext(const QString& file)
{
    if (m_fileToChoose) *m_fileToChoose = file;
}

QString DemoScreenshots::folderFromEnvironment()
{
    return qEnvironmentVariable("VELLORA_DEMO_SCREENSHOTS");
}

void DemoScreenshots::save(QWidget& widget, const QString& name)
{
    savePicture(widget.grab(), name);
}

void DemoScreenshots::saveImageFile(const QString& file, const QString& name)
{
    savePicture(QPixmap(file), name);
}

void DemoScreenshots::saveFromScreen(QWidget& widget, const QString& name)
{
    QScreen* screen = widget.screen();
    savePicture(screen ? screen->grabWindow(widget.winId()) : widget.grab(), name);
}

// The counter goes up before the name is built, so the first picture is 01 and a third one called
// Settings becomes 03_Settings.png. A picture that can't be saved, such as the null pixmap of an
// unreadable image file, still uses up its number and is not reported.
void DemoScreenshots::savePicture(const QPixmap& picture, const QString& name)
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("%1_%2.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name));
    if (picture.save(path)) report(QStringLiteral("screenshot"), path);
}

void DemoScreenshots::prepare()
{
    QDir().mkpath(m_folder);
    auto dialogs = std::make_unique<UnattendedDialogs>(&DemoScreenshots::report);
    // Both addresses are taken before the move: the dialogs object changes owner but stays where
    // it is, so the pointers hold as long as m_ctx.dialogs keeps it.
    m_filesToChoose = &dialogs->filesToChoose;
    m_fileToChoose = &dialogs->fileToChoose;
    m_ctx.dialogs = std::move(dialogs);
    m_ctx.shell = std::make_unique<ReportingShell>(std::move(m_ctx.shell));
    // The program's own dialogs are pictured and answered at once; the login dialog gets the demo account.
    m_ctx.window.runModal = [this](QDialog& dialog) {
        dialog.show();
        settle();
        auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("edb_UserName"));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("edb_Pass"));
        auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("btn_OK"));
        if (user && password && ok) {
            user->setText(qEnvironmentVariable("VELLORA_DEMO_USER", QStringLiteral("demo")));
            password->setText(qEnvironmentVariable("VELLORA_DEMO_PASSWORD", QStringLiteral("demo")));
            save(dialog, QStringLiteral("login"));
            ok->click();
        } else {
            save(dialog, dialog.objectName());
        }
        // A dialog still open after its answer is rejected, so the caller gets a result and
        // nothing waits for a user.
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    };
}

void DemoScreenshots::scheduleTour(VelloraProgram& program)
{
    // Runs once control is back in the event loop, so the program and this object must both still
    // exist then.
    QTimer::singleShot(kSettleMs, [this, &program] { tour(program); });
}

namespace {

// Every page as it first shows.
void tourPages(AppContext&, TfMain& main, DemoScreenshots& shots)
{
    DemoScreenshots::report(QStringLiteral("page after start"), main.activePageName());
    DemoScreenshots::report(QStringLiteral("status"),
                            main.findChild<QWidget*>(QStringLiteral("StatusPanel1"))->property("text").toString());
    for (const QString& page : allPages()) {
        main.showPage(page);
        DemoScreenshots::settle();
        shots.save(main, page);
    }
}

// The settings dialog, filled from the settings, then OK: they are saved and the funeral home's
// details go to the service.
void tourSettings(AppContext&, TfMain& main, DemoScreenshots& shots)
{
    TfAdmin* settings = main.settingsDialog();
    settings->fillControls();
    settings->show();
    DemoScreenshots::settle();
    shots.save(*settings, QStringLiteral("Settings"));
    settings->findChild<QAbstractButton*>(QStringLiteral("JvSpeedButton1"))->click();
    DemoScreenshots::report(QStringLiteral("settings"), settings->isVisible() ? QStringLiteral("OK refused")
                                                                              : QStringLiteral("saved"));
    settings->hide();
}

// The tour, in order: one step a line.
const TourStep kTour[] = {
    tourPages,
    tourTribute,
    tourThemes,
    tourScanning,
    tourSubmission,
    tourProduction,
    tourAgent,
    tourCompleted,
    tourStore,
    tourSettings,
    tourSupport,
};

} // namespace

void DemoScreenshots::tour(VelloraProgram& program)
{
    TfMain& main = program.mainWindow();
    // Burn hands the DVD file to our own burner, which writes it to a file that plays the drive.
    burnWithOwnBurner(m_ctx);
    // Later steps build on earlier ones: tourScanning reopens the tribute that tourTribute saved,
    // and tourProduction needs a current project id. The return to the start page gives each step
    // the same starting point, even after one that ended early.
    for (TourStep step : kTour) {
        step(m_ctx, main, *this);
        main.showPage(page_names::kStart);
    }
    main.close();
    QCoreApplication::quit();
}

} // namespace vl
