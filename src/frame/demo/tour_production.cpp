/*
 * Runs an outside program on the current project and holds the tour until it ends, so that the
 * steps after it can use its results. The wait blocks this thread, so the windows do not respond
 * for up to 60 seconds.
 */
#include "frame/demo/tour_production.h"

#include "frame/demo/demo_screenshots.h"
#include "frame/main_window.h"
#include "projects/project_state.h"
#include "projects/tribute_pages.h"

#include <QProcess>

namespace vl {

namespace {

constexpr int kProducerTimeoutMs = 60000;

} // namespace

void tourProduction(AppContext&, TfMain& main, DemoScreenshots&)
{
    const QString producer = qEnvironmentVariable("VELLORA_DEMO_PRODUCER");
    auto* pages = main.findChild<TributePages*>(QStringLiteral("TributePages"));
    if (producer.isEmpty() || !pages || pages->state().CurrentProjectId <= 0) return;
    const QString project = QString::number(pages->state().CurrentProjectId);

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(producer, {project});
    const bool ended = run.waitForFinished(kProducerTimeoutMs);
    const QString said = QString::fromUtf8(run.readAll()).trimmed();
    // A program that could not be started counts as not ended, so it is reported here too, along
    // with whatever output was read.
    if (!ended || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        DemoScreenshots::report(QStringLiteral("error"), QStringLiteral("the producer failed for project %1: %2 %3")
                                                             .arg(project, run.errorString(), said));
        return;
    }
    DemoScreenshots::report(QStringLiteral("produced"), said);
}

} // namespace vl
