#include "web_links.h"

#include "platform/app_paths.h"
#include "platform/ini_file.h"

#include <QUrl>

namespace vl {

namespace {

// The web site's root: the service's web page address without its path and query.
QString siteRoot(const QString& serviceWebPageUrl)
{
    const QUrl url(serviceWebPageUrl);
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() + QLatin1Char('/');
}

} // namespace

WebLinks WebLinks::load(const QString& appDir, const QString& serviceWebPageUrl)
{
    const QString root = siteRoot(serviceWebPageUrl);
    const IniFile file(withTrailingSeparator(appDir) + QStringLiteral("install.cfg"));
    const QString section = QStringLiteral("Install");
    WebLinks links;
    links.DemoPageUrl = file.readString(section, QStringLiteral("demoPageUrl"), root + QStringLiteral("demo.php"));
    links.HeaderLinkUrl = file.readString(section, QStringLiteral("headerLinkUrl"), root + QStringLiteral("index.php"));
    links.FooterLinkUrl = file.readString(section, QStringLiteral("footerLinkUrl"), root);
    return links;
}

} // namespace vl
