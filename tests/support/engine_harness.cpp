/*
 * Runs a transfer engine in a test with recorders in place of the user interface. The constructor
 * points the environment's log and progress callbacks at the harness's own lists, and run() builds
 * a fresh job and engine on the stack around that shared environment.
 */
#include "engine_harness.h"

#include "transfer/ftp_client.h"

namespace vl::test {

EngineHarness::EngineHarness()
    : env{dialogs, clock, settings, {}, {}, {}, {}, makeFtpClient}
{
    env.log = [this](const QString& line) { logLines << line; };
    env.OnFTPProgress = [this](QObject*, quint8 kind, const QString& text, const QString& name, qint64 fileDone,
                            qint64 jobDone, qint64 fileSize, qint64 overallSize) {
        hookCalls.push_back({kind, text, name, fileDone, jobDone, fileSize, overallSize});
    };
    env.timings.stepTimeoutSeconds = 3;
}

bool EngineHarness::run(TFTPJobKind kind, const QString& source, const QString& destination, const QString& host,
    const QString& user, const QString& password, const std::function<void(TransferEngine&)>& whileRunning)
{
    // Display and hook calls start empty for each job, while logLines keeps growing over the
    // harness's life.
    display = RecordingDisplay();
    hookCalls.clear();
    TransferJob job;
    job.Kind = kind;
    job.Source = source;
    job.Destination = destination;
    job.Host = host;
    job.User = user;
    job.Password = password;
    TransferEngine engine(env, job, display);
    // The callback returns before the engine runs, so it can only schedule work.
    if (whileRunning) whileRunning(engine);
    return engine.run();
}

} // namespace vl::test
