#pragma once

#include "support/scripted_dialogs.h"
#include "transfer/transfer_display.h"
#include "transfer/transfer_engine.h"
#include "transfer/transfer_settings.h"

#include <QStringList>

#include <functional>

namespace vl::test {

// The display of a job without a window: keeps what was shown.
class RecordingDisplay final : public TransferDisplay {
public:
    void setStatus(const QString& text) override { statuses << text; }
    QString status() const override { return statuses.isEmpty() ? QString() : statuses.last(); }
    void setFileBar(int position, const QString& caption) override { filePosition = position; fileCaptions << caption; }
    void setOverallBar(int position, const QString& caption) override { overallPosition = position; overallCaptions << caption; }

    QStringList statuses;
    QStringList fileCaptions;
    QStringList overallCaptions;
    int filePosition = 0;
    int overallPosition = 0;
};

// One hook call, as the agent's tooltip would receive it.
struct HookCall {
    quint8 kind;
    QString text;
    QString remoteFileName;
    qint64 fileDone, jobDone, fileSize, overallSize;
};

// Runs engine jobs headless with scripted dialogs and records what the user would have seen.
class EngineHarness {
public:
    EngineHarness();

    // Runs one job; `whileRunning` (optional) gets the engine first, e.g. to schedule an abort.
    bool run(TFTPJobKind kind, const QString& source, const QString& destination, const QString& host,
        const QString& user, const QString& password, const std::function<void(TransferEngine&)>& whileRunning = {});

    ScriptedDialogs dialogs;
    SystemClock clock;
    TransferSettings settings;
    TransferEnvironment env;
    RecordingDisplay display;
    std::vector<HookCall> hookCalls;
    QStringList logLines;
};

} // namespace vl::test
