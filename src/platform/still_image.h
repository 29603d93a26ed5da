#pragma once

#include "registry.h"

#include <QString>

namespace vl {

// Applications that a scanner's button may launch. A registration maps an application name to the
// command line that starts it; a scanner-button daemon runs that command line when the button is
// pressed. Registrations are kept in the registry layer under kRegisteredApplicationsKey, so every
// program of the machine sees them. Unavailable (every call fails) when that store cannot be opened.
class StillImage {
public:
    static inline const QString kRegisteredApplicationsKey = QStringLiteral("\\Software\\StillImage\\Registered Applications");

    explicit StillImage(const Registry& registry) : m_registry(registry) {}

    // Registering a name again replaces its command line.
    bool registerLaunchApplication(const QString& applicationName, const QString& commandLine);

private:
    const Registry& m_registry;
};

} // namespace vl
