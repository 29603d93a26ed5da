/*
 * Builds the installation's settings in layers: compiled defaults, then the [Install] section of
 * install.cfg, then values derived from the result. load() starts from defaults() and reads the
 * text settings through a table of key names and member pointers, so a new one needs a row there.
 * The link addresses are filled in after the reading, since they depend on the final web page
 * address.
 */
#include "install_config.h"

#include "app_paths.h"
#include "ini_file.h"
#include "protector.h"

#include <QUrl>

namespace vl {

namespace {

struct Field {
    const char* key;
    QString InstallConfig::*member;
};

// The keys of install.cfg's [Install] section carry the fields' names.
const Field kFields[] = {
    {"serviceSiteName", &InstallConfig::serviceSiteName},
    {"serviceBaseUrl", &InstallConfig::serviceBaseUrl},
    {"serviceWebPageUrl", &InstallConfig::serviceWebPageUrl},
    {"supportPhone", &InstallConfig::supportPhone},
    {"makerName", &InstallConfig::makerName},
    {"updateVersionUrl", &InstallConfig::updateVersionUrl},
    {"updateFtpAddress", &InstallConfig::updateFtpAddress},
    {"updateFtpUser", &InstallConfig::updateFtpUser},
    {"updateFtpPassword", &InstallConfig::updateFtpPassword},
    {"updateFtpFile", &InstallConfig::updateFtpFile},
    {"updatePublicKey", &InstallConfig::updatePublicKey},
    {"serviceCode", &InstallConfig::serviceCode},
    {"demoPageUrl", &InstallConfig::demoPageUrl},
    {"headerLinkUrl", &InstallConfig::headerLinkUrl},
    {"footerLinkUrl", &InstallConfig::footerLinkUrl},
};

// The web site's root: the service's web page address without its path and query.
QString siteRoot(const QString& serviceWebPageUrl)
{
    // A path of /index.php with the query loc=5 is cut off, leaving scheme, host and port, and the
    // slash is put back; an empty address gives just "/".
    const QUrl url(serviceWebPageUrl);
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() + QLatin1Char('/');
}

// Fills only the empty links, so serviceWebPageUrl must have its final value before the call.
void fillLinkDefaults(InstallConfig& c)
{
    const QString root = siteRoot(c.serviceWebPageUrl);
    if (c.demoPageUrl.isEmpty()) c.demoPageUrl = root + QStringLiteral("demo.php");
    if (c.headerLinkUrl.isEmpty()) c.headerLinkUrl = root + QStringLiteral("index.php");
    if (c.footerLinkUrl.isEmpty()) c.footerLinkUrl = root;
}

} // namespace

InstallConfig InstallConfig::defaults()
{
    InstallConfig c;
    c.serviceSiteName = QStringLiteral("Vellora Online");
    c.serviceBaseUrl = QStringLiteral("http://127.0.0.1:8765/");
    c.serviceWebPageUrl = QStringLiteral("http://127.0.0.1:8765/index.php?loc=5");
    c.supportPhone = QStringLiteral("1-800-555-0142");
    c.makerName = QStringLiteral("Vellora");
    c.updateVersionUrl = QStringLiteral("http://127.0.0.1:8765/update/version.dat");
    c.updateFtpAddress = QStringLiteral("127.0.0.1:8721");
    c.updateFtpUser = QStringLiteral("vlupdate");
    c.updateFtpPassword = QStringLiteral("vlupdate");
    c.updateFtpFile = QStringLiteral("VelloraUpdate.bin");
    fillLinkDefaults(c);
    return c;
}

InstallConfig InstallConfig::load(const QString& appDir, const Protector& protector)
{
    InstallConfig c = defaults();
    // Links that install.cfg leaves out follow the web page address it may have moved.
    c.demoPageUrl.clear();
    c.headerLinkUrl.clear();
    c.footerLinkUrl.clear();
    const IniSection file = IniFile(withTrailingSeparator(appDir) + QStringLiteral("install.cfg")).readSection(QStringLiteral("Install"));
    // The value held so far is passed as the default: a missing key keeps it, while a key with
    // nothing after its "=" makes it empty.
    for (const Field& field : kFields)
        c.*field.member = file.readString(QLatin1String(field.key), c.*field.member);
    c.updateFtpPassword = protector.UnprotectValue(c.updateFtpPassword);
    // Read apart from kFields because the member is a bool; a missing key reads as empty text and
    // leaves the log off.
    const QString protocolLog = file.readString(QStringLiteral("protocolLog")).trimmed().toLower();
    c.protocolLog = protocolLog == QLatin1String("1") || protocolLog == QLatin1String("true") || protocolLog == QLatin1String("yes");
    fillLinkDefaults(c);
    // An empty address stays empty rather than becoming "/".
    if (!c.serviceBaseUrl.isEmpty() && !c.serviceBaseUrl.endsWith(QLatin1Char('/'))) c.serviceBaseUrl += QLatin1Char('/');
    return c;
}

} // namespace vl
