/*
 * Copies the three page addresses from the installation's configuration into a WebLinks.
 */
#include "web_links.h"

#include "platform/install_config.h"

namespace vl {

WebLinks WebLinks::from(const InstallConfig& install)
{
    return {install.demoPageUrl, install.headerLinkUrl, install.footerLinkUrl};
}

} // namespace vl
