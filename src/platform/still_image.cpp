/*
 * Stores the command line as a string value under the application's name and turns a registry
 * failure into false.
 */
#include "still_image.h"

#include "vl_error.h"

namespace vl {

bool StillImage::registerLaunchApplication(const QString& applicationName, const QString& commandLine)
{
    if (applicationName.isEmpty()) return false;
    try {
        m_registry.openKey(kRegisteredApplicationsKey).writeString(applicationName, commandLine);
        return true;
    } catch (const VlError&) {
        return false;
    }
}

} // namespace vl
