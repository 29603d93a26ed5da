/*
 * Walks through the agent unattended and saves pictures on the way. installAgentTour swaps the
 * dialogs for ones that report to the standard error output and hooks the agent's otherMessage;
 * the demo message then starts runTour. That opens the menu, checks and downloads, clicks the
 * balloon and closes, calling the same methods as a user's clicks. It runs inside the message
 * handler until the end, so settle has to keep the events going between the steps.
 */
#include "agent_tour.h"

#include "agent_window.h"

#include "base/app_context.h"
#include "base/program_messages.h"
#include "gui/unattended_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextStream>

namespace vl {

namespace {

void report(const QString& kind, const QString& text)
{
    QTextStream(stderr) << "[agent: " << kind << "] " << text << '\n';
}

// Waits at least this long while handling events; a plain sleep would leave the menu and the
// balloon undrawn.
void settle(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void save(const QPixmap& picture, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(QStringLiteral("agent_") + name + QStringLiteral(".png"));
    // Only a picture that was really written is reported, so a failed save shows as a missing
    // line.
    if (picture.save(path)) report(QStringLiteral("screenshot"), path);
}

void runTour(TfVLAgent& agent, const QString& folder)
{
    QDir().mkpath(folder);
    report(QStringLiteral("tray"), QSystemTrayIcon::isSystemTrayAvailable()
                                       ? QStringLiteral("the desktop has a notification area")
                                       : QStringLiteral("no notification area on this desktop: the icon is not shown"));
    // The demo's folder is used only when the settings name none. absolutePath() leaves off the
    // closing "/", so it is added.
    if (agent.settings().DefaultFolder.isEmpty()) {
        const QString tributes = qEnvironmentVariable("VELLORA_DEMO_TRIBUTES");
        if (!tributes.isEmpty()) agent.settings().DefaultFolder = QDir(tributes).absolutePath() + QLatin1Char('/');
    }

    QMenu& menu = agent.menu();
    // popup() returns at once, where exec() would wait for a choice and hold up the tour.
    menu.popup(QPoint(40, 40));
    settle(600);
    save(menu.grab(), folder, QStringLiteral("1_tray_menu"));
    menu.hide();

    agent.watch().CheckProjects1Click(CheckMode::Download);
    // Gives the balloon time to appear before the screen is pictured.
    settle(1000);
    // Window 0 stands for the whole screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) save(screen->grabWindow(0), folder, QStringLiteral("2_balloon"));
    report(QStringLiteral("finished notice"), agent.state().FinishedNoticePending
                                                  ? QStringLiteral("\"Download finished for \\\"%1\\\"!!!\"").arg(agent.state().LastProjectName)
                                                  : QStringLiteral("none"));
    QDirIterator downloaded(agent.settings().DefaultFolder, {QStringLiteral("*")}, QDir::Files,
                            QDirIterator::Subdirectories);
    while (downloaded.hasNext()) {
        const QString path = downloaded.next();
        // Reports every file below such a folder, including those left by earlier runs.
        if (path.contains(QStringLiteral("/Completed_Tribute/"))) report(QStringLiteral("downloaded"), path);
    }

    // The user clicks the balloon: the main program comes up on its Burn page.
    agent.TrayIcon1BalloonHintClick();
    // Lets events that follow the click be handled before the agent closes.
    settle(500);
    agent.Close1Click();
}

} // namespace

void installAgentTour(AppContext& ctx, TfVLAgent& agent, const QString& folder)
{
    ctx.dialogs = std::make_unique<UnattendedDialogs>(&report);
    // The folder is captured by value, because the message comes after this function has returned.
    // Other messages are ignored.
    agent.otherMessage = [&agent, folder](const QString& message) {
        if (message == message_names::kDemoTour) runTour(agent, folder);
    };
}

} // namespace vl
