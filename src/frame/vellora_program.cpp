/*
 * Takes the main program from its first event to a usable main window. The constructor only
 * prepares the splash steps; start() creates the hidden windows and message endpoint, runs the
 * steps behind the splash picture, shows the main window and then acts on the command-line
 * request. The phases share m_main, m_sounds and m_splashToClose, so their order is fixed:
 * createWindows has to come before anything that uses the first two.
 */
#include "frame/vellora_program.h"

#include "base/program_messages.h"

#include "base/app_context.h"
#include "gui/artwork_files.h"
#include "base/event_journal.h"
#include "frame/hint_display.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"
#include "base/settings_store.h"
#include "frame/splash_window.h"
#include "base/support_file_versions.h"
#include "frame/wave_players.h"

#include "platform/program_names.h"
#include "service/log_delivery.h"
#include "service/session_login.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace vl {

namespace {

constexpr int kSplashRepaintMs = 40;

// Lets posted messages, timers and repaints run for a short while.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

VelloraProgram::VelloraProgram(AppContext& ctx) : m_ctx(ctx), m_services(ctx), m_pictures(ctx.executableDir)
{
    // The lambdas run later, during the splash phase, so UserName is tested after InitSettings has
    // run and not at construction.
    splashSteps = {
        [this] { InitSettings(m_ctx); },
        [this] { LoginToService(m_ctx, m_ctx.session.UserName.isEmpty()); },
        [this] { GetUserData_db(m_ctx); },
        [this] { UploadLog_db(m_ctx); },
        [this] { UploadEvents_db(m_ctx); },
    };
}

VelloraProgram::~VelloraProgram()
{
    // Listening ends before the members are destroyed, because the message callback uses m_main.
    m_messenger.stopListening();
}

void VelloraProgram::start(const QStringList& arguments)
{
    Log_Event(m_ctx, Event::ProgramStarted);
    QCoreApplication::setApplicationName(QLatin1String(program_names::kMain));
    createWindows();
    LogSupportFileVersions(m_ctx);
    m_startRequest = startRequestFrom(arguments);
    runSplashPhase();
    showMainWindow();
    actOnStartRequest();
}

void VelloraProgram::createWindows()
{
    m_main = std::make_unique<TfMain>(m_ctx, m_pictures, m_services.scanner());
    installEventDelivery(m_ctx);
    m_messenger.listen(window_classes::kMainWindow, QLatin1String(program_names::kMain),
                       [this](const QString& message) { m_main->MainWindowProc(message); });
    // The main window is the parent and deletes the players; m_sounds is a plain pointer that does
    // not own them.
    m_sounds = new WavePlayers(m_main.get());
    m_sounds->install(m_ctx);
    for (const auto& setup : windowSetup) setup(*m_main);
}

void VelloraProgram::runSplashPhase()
{
    // The splash frees itself on closing, which may happen while events are processed below.
    // QPointer then turns null, hence the tests before later uses.
    QPointer<TfSplash> splash = new TfSplash(m_pictures.file(artwork_files::splash(m_ctx.executableDir)));
    splash->showAndRepaint();
    QElapsedTimer started;
    started.start();
    for (std::size_t i = 0;; ++i) {
        if (splash) splash->showAndRepaint();
        QCoreApplication::processEvents();
        // One step runs per pass, with a repaint and pending events before it. Once the steps are
        // done, the loop waits out the minimum: if they end at 30 ms and the minimum is 100, it
        // checks at about 30, 70 and 110 and then stops.
        if (i < splashSteps.size()) {
            if (splashSteps[i]) splashSteps[i]();
            continue;
        }
        if (started.elapsed() >= m_ctx.splashMinimumMs) break;
        pause(kSplashRepaintMs);
    }
    m_splashToClose = splash;
}

void VelloraProgram::showMainWindow()
{
    // The OR keeps the window's other state flags.
    if (m_ctx.settings.StartMaximized) m_main->setWindowState(m_main->windowState() | Qt::WindowMaximized);
    m_main->show();
    m_main->repaint();
    m_sounds->setFiles(artwork_files::clickSound(m_ctx.executableDir), artwork_files::mouseSound(m_ctx.executableDir));
    // The search keeps a HintDisplay that is already a child of the application from being
    // doubled.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app && !app->findChild<HintDisplay*>())
        new HintDisplay(*app);

    // Closed after the main window is shown, so that one of the two stays on screen.
    if (m_splashToClose) m_splashToClose->close();
    m_main->ScanOnShow = false;
}

void VelloraProgram::actOnStartRequest()
{
    const QString& appDir = m_ctx.executableDir;
    // A failing agent start is not reported.
    if (m_ctx.settings.LaunchAgent)
        m_ctx.shell->startProgram(appDir + QLatin1String(program_names::kAgent), {}, appDir, false);

    switch (m_startRequest) {
    case StartRequest::NewTribute:
        m_main->ScanOnShow = true;
        // Cleared before the routine runs, so startRequest() already answers None inside it.
        m_startRequest = StartRequest::None;
        m_main->runRoutine(routine_names::kStartNewTribute);
        break;
    case StartRequest::Burn:
        m_main->runRoutine(routine_names::kStartBurn);
        break;
    case StartRequest::Print:
        m_main->runRoutine(routine_names::kStartPrint);
        break;
    case StartRequest::None:
        // The silent update check may fail in any way; the program goes on.
        try {
            m_main->runRoutine(routine_names::kUpdate);
        } catch (...) {
        }
        break;
    }
}

} // namespace vl
