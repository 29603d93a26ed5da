#include "frame/demo/tour_agent.h"

#include "base/program_messages.h"
#include "frame/demo/demo_screenshots.h"
#include "frame/demo/tour_completed.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"
#include "platform/messenger.h"
#include "projects/project_folder.h"
#include "projects/tribute_pages.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vl {

namespace {

constexpr int kAgentStartMs = 5000;
constexpr int kAgentTourMs = 90000;

// Runs the event loop until `done` or the time is up; true when done.
template <typename Done>
bool waitFor(int ms, Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

void tourAgent(AppContext& ctx, TfMain& main, DemoScreenshots& shots)
{
    if (!waitFor(kAgentStartMs, [] { return Messenger::find(window_classes::kAgentWindow); })) {
        DemoScreenshots::report(QStringLiteral("agent"), QStringLiteral("not running: its part of the tour is skipped"));
        return;
    }
    main.showPage(page_names::kStart);
    Messenger::post(window_classes::kAgentWindow, message_names::kDemoTour);
    // The agent's balloon click arrives as a message and opens the Download page in Burn mode.
    if (!waitFor(kAgentTourMs, [&main] { return main.activePageName() == page_names::kDownload; })) {
        DemoScreenshots::report(QStringLiteral("agent"), QStringLiteral("its balloon did not bring up the Burn page"));
        return;
    }
    DemoScreenshots::settle();
    shots.save(main, QStringLiteral("Burn_page_from_agent_balloon"));

    // There the user burns the tribute just downloaded: the DVD file in its project folder.
    if (auto* pages = main.findChild<TributePages*>(QStringLiteral("TributePages"));
        pages && !pages->state().CurrentTribute.Folder.isEmpty())
        burnFromDownloadPage(ctx, main, completedTributeFolder(pages->state().CurrentTribute.Folder), shots);
}

} // namespace vl
