#pragma once

#include <QString>
#include <QStringList>

namespace vl {

class Registry;
class Shell;

// What a scanner-button press runs: the command line registered for our program, split as the
// still-image service splits it, with the device and the event added as the service adds them.
struct ButtonLaunch {
    QString program;      // empty when nothing is registered, or the registration names no program
    QStringList arguments;
    QString problem;      // why nothing is started
};

ButtonLaunch buttonLaunchFrom(const Registry& registry, const QString& device, const QString& event);

// Starts what a press runs; false, with the reason in `problem`, when nothing was started.
bool runButtonPress(const Registry& registry, Shell& shell, const QString& device, const QString& event,
                    QString& problem);

} // namespace vl
