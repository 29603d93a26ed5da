#pragma once

#include <QString>

namespace vl {

struct AppContext;

// What the agent takes from the store the main program keeps. MainAppDir is the main program's
// folder; MainDataDir is where it keeps vl.cfg and the theme files (programDataFolder of MainAppDir).
struct AgentSettings {
    QString MainAppDir;
    QString MainDataDir;
    bool AutoDownload = true;
    QString DefaultFolder;
    int CheckInterval = 10;  // minutes; missing or negative → 10
};

// Reads the account (password, id, FTP space) into ctx.session and the rest into `out`; writes only
// the default of AutoDownload. False when anything cannot be read — for example the account id,
// which exists only after the main program's first full login.
bool loadAgentSettings(AppContext& ctx, AgentSettings& out);

// What the main program may have changed since: AutoDownload (written as true when missing) and the
// check interval. Raises VlError when the store cannot be read.
void reloadCheckSettings(AppContext& ctx, AgentSettings& settings);

} // namespace vl
