#pragma once

#include <QString>
#include <QList>
#include <QStringList>

namespace vl {

class Shell;

// What Burn starts: the configured "Burn with" text split into program and arguments (an unquoted
// program path with blanks resolves to the first blank that names an existing program), then the
// file as one argument of its own, so that no character of its name can add arguments or change the
// program. An empty setting burns with the burner in our own program folder (when it is there).
struct BurnerLaunch {
    QString program;  // empty when the setting names no existing program
    QStringList arguments;
};

BurnerLaunch burnerLaunch(const QString& burnWith, const QString& file, const QString& programFolder);

// The burner of our own program folder (`programFolder` ends with "/").
QString ownBurnerPath(const QString& programFolder);

// Burn's message when the setting names no program, or empty when `launch` has one.
QString burnerRefusal(const QString& burnWith, const BurnerLaunch& launch);

struct InstalledBurner {
    QString name;
    QString program;  // full path, as "Burn with" takes it
};

// The burners of this machine that "Burn with" offers: ours first (when it is in the program folder),
// then the usual desktop burning programs found on the PATH.
QList<InstalledBurner> installedBurners(const QString& programFolder);

// Starts the burner in `workDir` without waiting for it; true when it was started. Never through a
// command interpreter: the shell layer starts the program with an argument vector.
bool startBurner(Shell& shell, const BurnerLaunch& launch, const QString& workDir);

} // namespace vl
