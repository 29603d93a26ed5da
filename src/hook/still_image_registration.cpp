/*
 * Builds the name and command line for the main program from its stored settings and passes them
 * to the still-image service. The button press handler looks the command line up by the same
 * generated name, so a change to the name format also affects that lookup.
 */
#include "hook/still_image_registration.h"

#include "base/settings_store.h"
#include "platform/program_names.h"
#include "platform/registry.h"
#include "platform/still_image.h"
#include "platform/vl_error.h"

namespace vl {

LaunchRegistration launchRegistrationFrom(const Registry& registry)
{
    const RegistryKey product = registry.openKey(store_keys::kProductKey);
    const QString path = product.readString(QStringLiteral("Path"));
    const int major = product.readInteger(QStringLiteral("MajorVersion"));
    const int minor = product.readInteger(QStringLiteral("MinorVersion"));
    // Versions 2 and 5 give a name ending in " v2.5". Path is joined to the program name as it
    // stands, so it has to end with a separator.
    return {QStringLiteral("%1 v%2.%3").arg(QLatin1String(program_names::kMain)).arg(major).arg(minor),
            path + QLatin1String(program_names::kMain)};
}

void RegistrerIt(const Registry& registry, StillImage& stillImage)
{
    try {
        const LaunchRegistration registration = launchRegistrationFrom(registry);
        stillImage.registerLaunchApplication(registration.applicationName, registration.commandLine);
    } catch (const VlError&) {
        // Not registered: the main program writes the versions before it starts this tool.
    }
}

} // namespace vl
