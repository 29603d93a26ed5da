#pragma once

#include <QString>

namespace vl {

class Shell;

// The burner's command line: the configured program as stored (not quoted, so a path with blanks
// is resolved by the shell layer's rule for unquoted programs), a blank, then the file in double quotes.
QString burnerCommandLine(const QString& burnerApp, const QString& file);

// Starts the burner with the file in `workDir` without waiting for it; true when it was started.
// Never through a command interpreter: the shell layer starts the program with an argument vector.
bool startBurner(Shell& shell, const QString& burnerApp, const QString& file, const QString& workDir);

} // namespace vl
