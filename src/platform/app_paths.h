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

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; under VELLORA_CONFIG_HOME it is
// <config home>/autostart so tests and demos never touch the real session.
QString autostartDir();

// Ensures a folder path ends with "/".
QString withTrailingSeparator(const QString& folder);

} // namespace vl
