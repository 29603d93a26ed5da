#pragma once

#include "agent_state.h"
#include "completed_files.h"

#include "base/agent_settings.h"
#include "base/transfer_values.h"

#include <functional>

class QAction;
class QMenu;
class QTimer;

namespace vl {

struct AppContext;
class Tray;

// How a check was started: by the check timer, "Check and Download Projects" or "Check Projects".
enum class CheckMode { Timer, Download, CheckOnly };

// The watch for completed projects: asks the service which completed files wait, downloads them into
// the project folders under the default folder (or only tells the user), reports each download back,
// and keeps showing the "Download finished" balloon until the user answers it.
// A download keeps the program's events flowing, so timers and menu commands arrive while it runs:
// state.Busy is set from the first download of a run to its end; the checks, both ticks and a
// "Recent Projects" item then do nothing (idle()), and the window disables its work items.
class ProjectWatch final {
public:
    ProjectWatch(AppContext& ctx, AgentSettings& settings, AgentState& state, Tray& tray, QTimer& checkTimer);

    // The retry regime of the downloads: patient, resuming what is already there. Tests shorten it.
    TransferSettings downloadRegime{25, 20, true, 5000};

    // Neither a request nor a download runs.
    bool idle() const;

    void CheckProjects1Click(CheckMode mode);
    // The check timer's tick: the pending notice again, the check, then (when still idle) `afterCheck`
    // (the theme download).
    void Timer1Timer(const std::function<void()>& afterCheck);
    // The notice timer's tick: the pending notice again.
    void Timer2Timer();

    // Rebuilds "Recent Projects" from every downloadable file: one submenu per project (captioned with
    // its server folder), one item per file. Needs an idle client.
    void rebuildRecentProjects(QMenu& recentProjects);
    // Downloads the file of a "Recent Projects" item.
    void RecentProjects1Click(const QAction& fileItem);

    // The check timer's interval from the check interval (0 never ticks).
    static void armCheckTimer(QTimer& timer, int checkIntervalMinutes);

private:
    enum class Outcome { Downloaded, Failed, Raised, BeingWritten };
    Outcome download(const CompletedFile& file, const QString& localPath, const QString& projectName);
    // The "Download finished" balloon again, for what is left of its time; once that is over it
    // counts as timed out.
    void repeatFinishedNotice();
    void announceFinished();
    void endOfWork();

    AppContext& m_ctx;
    AgentSettings& m_settings;
    AgentState& m_state;
    Tray& m_tray;
    QTimer& m_checkTimer;
};

} // namespace vl
