#pragma once

#include <QString>

namespace vl {

class Registry;
class StillImage;

// What the main program is registered as: "Vellora v<major>.<minor>" launching "<Path>Vellora"
// (the command line unquoted and without arguments: the button daemon adds its own).
struct LaunchRegistration {
    QString applicationName;
    QString commandLine;
};

// Reads Path, MajorVersion and MinorVersion that the main program wrote under "\Software\Vellora".
// Throws VlError when a version is missing or not a number (the main program has not run here yet).
LaunchRegistration launchRegistrationFrom(const Registry& registry);

// Registers the main program with the still-image service. Missing versions end it without a
// registration; a failing service is not reported.
void RegistrerIt(const Registry& registry, StillImage& stillImage);

} // namespace vl
