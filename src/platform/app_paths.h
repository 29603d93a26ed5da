#pragma once

#include <QString>

namespace vl {

// Folder of the running executable, with a trailing "/".
QString appDirOfExecutable();

// The folders below are returned with a trailing "/".

// Where machine-wide state lives (the registry file, the protection key, autostart entries).
// VELLORA_CONFIG_HOME overrides; default $XDG_CONFIG_HOME/vellora (~/.config/vellora).
QString configHome();

// Where locks and message endpoints live. VELLORA_RUNTIME_DIR overrides; default
// $XDG_RUNTIME_DIR/vellora, else /tmp/vellora-<uid>. Created on first use (mode 0700).
QString runtimeDir();

// <config home>/<name>/, a folder only this user may enter or write to: made with mode 0700, closed to
// others when it is ours but open. Empty when it cannot be had (someone else owns it, or it is no folder).
QString privateFolder(const QString& name);

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; under VELLORA_CONFIG_HOME it is
// <config home>/autostart so tests and demos never touch the real session.
QString autostartDir();

// Where the programs keep the files they write beside themselves (vl.cfg, the logs and the journal,
// Temp/, the catalogue): the program folder itself while this user may write to it (a build folder, a
// folder the user copied), else the per-user program-data folder, since an installed program folder
// belongs to the system. Judged by the folder's permission bits, so a folder nobody may write to counts
// as installed even for root. The per-user folder is <config home>/data/ under VELLORA_CONFIG_HOME (tests
// and demos), else $XDG_DATA_HOME/vellora/ (~/.local/share/vellora/); it is created private when missing,
// and closed to others when it is ours but open.
// A program folder that does not exist (yet) is taken as it is.
QString programDataFolder(const QString& programFolder);

// Ensures a folder path ends with "/".
QString withTrailingSeparator(const QString& folder);

} // namespace vl
