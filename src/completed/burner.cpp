/*
 * Decides which program burns a file and starts it. A launch is worked out first from the \"Burn
 * with\" setting or, when that is blank, from the burner in the program folder; an empty program
 * in the result means that there is nothing to start, and both the refusal text and the start go
 * by that.
 */
#include "burner.h"

#include "platform/program_names.h"
#include "platform/shell.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vl {

QString ownBurnerPath(const QString& programFolder)
{
    return programFolder + QLatin1String(program_names::kBurn);
}

BurnerLaunch burnerLaunch(const QString& burnWith, const QString& file, const QString& programFolder)
{
    const QString configured = burnWith.trimmed();
    SplitCommandLine split;
    if (!configured.isEmpty()) {
        // A setting that names no program does not fall back to our own burner: the program stays
        // empty and burnerRefusal() quotes the setting to the user.
        split = splitCommandLine(configured);
    } else if (const QFileInfo own(ownBurnerPath(programFolder)); own.isFile() && own.isExecutable()) {
        split.program = own.absoluteFilePath();
    }
    if (split.program.isEmpty()) return {};
    // The file goes last, after any arguments that the setting brings along.
    split.arguments << file;
    return {split.program, split.arguments};
}

QList<InstalledBurner> installedBurners(const QString& programFolder)
{
    QList<InstalledBurner> burners;
    if (const QFileInfo own(ownBurnerPath(programFolder)); own.isFile() && own.isExecutable())
        burners.append({QLatin1String(program_names::kBurn), own.absoluteFilePath()});
    // Desktop burning programs that take an image file as their argument.
    const struct {
        const char* name;
        const char* program;
    } desktopBurners[] = {{"Xfburn", "xfburn"}, {"Brasero", "brasero"}, {"K3b", "k3b"}};
    // Programs missing from the PATH give an empty path and are skipped, so the list can be empty.
    for (const auto& burner : desktopBurners)
        if (const QString path = QStandardPaths::findExecutable(QLatin1String(burner.program)); !path.isEmpty())
            burners.append({QLatin1String(burner.name), path});
    return burners;
}

QString burnerRefusal(const QString& burnWith, const BurnerLaunch& launch)
{
    if (!launch.program.isEmpty()) return {};
    if (burnWith.trimmed().isEmpty()) return QStringLiteral("No burner program is set in Options.");
    return QStringLiteral("The burner program \"%1\" was not found. Choose it in Options.").arg(burnWith.trimmed());
}

bool startBurner(Shell& shell, const BurnerLaunch& launch, const QString& workDir)
{
    return !launch.program.isEmpty() && shell.startProgram(launch.program, launch.arguments, workDir, false);
}

} // namespace vl
