#pragma once

#include <QString>

namespace vl {

// The maker's three web pages opened from the main window: the product demonstration (btn_1_Demo),
// the page behind the header picture and the home page behind the footer picture.
struct WebLinks {
    QString DemoPageUrl;
    QString HeaderLinkUrl;
    QString FooterLinkUrl;

    static WebLinks from(const struct InstallConfig& install);
};

} // namespace vl
