/*
 * Turns a scanner-button press into a program start. buttonLaunchFrom rebuilds the registered name
 * from the product settings, looks up the command line stored under it, splits it and adds the
 * device and event; runButtonPress hands the result to the shell. A lookup that finds nothing
 * usable yields an empty program and a reason, which is what runButtonPress tests.
 */
#include "hook/button_press.h"

#include "hook/still_image_registration.h"

#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/still_image.h"
#include "platform/vl_error.h"

#include <QFileInfo>

namespace vl {

ButtonLaunch buttonLaunchFrom(const Registry& registry, const QString& device, const QString& event)
{
    QString name;
    try {
        name = launchRegistrationFrom(registry).applicationName;
    } catch (const VlError&) {
        return {{}, {}, QStringLiteral("Vellora has not run for this user yet: nothing is registered.")};
    }
    const QString commandLine =
        registry.openKey(StillImage::kRegisteredApplicationsKey).readString(name);
    if (commandLine.isEmpty()) return {{}, {}, QStringLiteral("Nothing is registered as \"%1\".").arg(name)};
    SplitCommandLine split = splitCommandLine(commandLine);
    if (split.program.isEmpty())
        return {{}, {}, QStringLiteral("The registered command line names no program: %1").arg(commandLine)};
    // Each value is joined to its switch as one list element, so a device name with spaces stays a
    // single argument: device "A B" gives "/StiDevice:A B".
    split.arguments << QStringLiteral("/StiDevice:") + device << QStringLiteral("/StiEvent:") + event;
    return {split.program, split.arguments, {}};
}

bool runButtonPress(const Registry& registry, Shell& shell, const QString& device, const QString& event,
                    QString& problem)
{
    const ButtonLaunch launch = buttonLaunchFrom(registry, device, event);
    // Assigned before the check, so a successful start also clears whatever text the caller had in
    // `problem`.
    problem = launch.problem;
    if (launch.program.isEmpty()) return false;
    if (shell.startProgram(launch.program, launch.arguments, QFileInfo(launch.program).absolutePath(), false)) return true;
    problem = QStringLiteral("%1 could not be started.").arg(launch.program);
    return false;
}

} // namespace vl
