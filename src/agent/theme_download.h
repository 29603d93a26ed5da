#pragma once

#include "agent_state.h"

#include "base/agent_settings.h"

class QString;

namespace vl {

struct AppContext;
class Tray;

// Fills the main program's theme folders: fetches the service's theme catalogue and downloads every
// theme file that is not yet on disk, one at a time. A file on disk is never fetched again: its
// presence is the record.
// A fetch keeps the program's events flowing: state.Busy is set from the first fetch of a run to its
// end, and a run asked for meanwhile (by the menu or the check timer) does not start.
class ThemeDownload final {
public:
    ThemeDownload(AppContext& ctx, AgentSettings& settings, AgentState& state, Tray& tray);

    // "Download Themes" (`fromMenu`) or the check timer's follow-up: only the menu says when there was
    // nothing new.
    void DownloadThemes1Click(bool fromMenu);

private:
    enum class Fetch { Present, Fetched, Failed };
    Fetch fetchUnlessPresent(const QString& serverFolder, const QString& fileName, const QString& groupFolder);
    void reset();

    AppContext& m_ctx;
    AgentSettings& m_settings;
    AgentState& m_state;
    Tray& m_tray;
};

} // namespace vl
