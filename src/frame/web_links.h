#pragma once

#include <QString>

namespace vl {

// The maker's three web pages opened from the main window: the product demonstration (btn_1_Demo),
// the page behind the header picture and the home page behind the footer picture. Installation
// settings: keys demoPageUrl, headerLinkUrl and footerLinkUrl of install.cfg's [Install] section,
// defaulting to pages of the service's web site.
struct WebLinks {
    QString DemoPageUrl;
    QString HeaderLinkUrl;
    QString FooterLinkUrl;

    static WebLinks load(const QString& appDir, const QString& serviceWebPageUrl);
};

} // namespace vl
