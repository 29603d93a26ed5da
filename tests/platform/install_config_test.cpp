/*
 * Checks that InstallConfig::load gives built-in values when the program folder has no
 * install.cfg, and that keys in that file replace them one by one. Both loads use the same
 * Protector, which also encodes the password written to the file, so the test covers the way there
 * and back.
 */
#include "platform/install_config.h"
#include "platform/protector.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(InstallConfig, FileValuesOverrideTheDefaults)
{
    QTemporaryDir dir;
    const Protector protector(dir.filePath(QStringLiteral("machine.key")));
    const QString appDir = dir.path() + QLatin1Char('/');

    // Loaded before install.cfg is written, so these are the plain defaults.
    const InstallConfig defaults = InstallConfig::load(appDir, protector);
    EXPECT_EQ(defaults.serviceBaseUrl, QStringLiteral("http://127.0.0.1:8765/"));
    EXPECT_EQ(defaults.updateFtpPassword, QStringLiteral("vlupdate"));
    EXPECT_EQ(defaults.serviceCode, QString()) << "the service code is disabled unless configured";
    EXPECT_FALSE(defaults.protocolLog) << "the protocol log is off unless configured";

    QFile file(appDir + QStringLiteral("install.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[Install]\n"
                "ServiceBaseUrl = https://service.example/scripts\n"
                "serviceCode=4711\n"
                "serviceWebPageUrl=https://www.example.org/index.php?loc=5\n"
                "footerLinkUrl=https://home.example.org/\n"
                "protocolLog = 1\n"
                "updateFtpPassword=" + protector.ProtectValue(QStringLiteral("s3cret")) + "\n")
                   .toUtf8());
    // Flushes the buffered text, so that the second load sees it.
    file.close();

    // The folder is given without its closing slash here and with it above; both forms work.
    const InstallConfig loaded = InstallConfig::load(dir.path(), protector);
    // The closing slash missing in the file is added.
    EXPECT_EQ(loaded.serviceBaseUrl, QStringLiteral("https://service.example/scripts/"));
    EXPECT_EQ(loaded.serviceCode, QStringLiteral("4711"));
    EXPECT_TRUE(loaded.protocolLog);
    EXPECT_EQ(loaded.updateFtpPassword, QStringLiteral("s3cret"));
    EXPECT_EQ(loaded.serviceSiteName, QStringLiteral("Vellora Online"));
    // Links not given follow the web site of the configured web page.
    EXPECT_EQ(defaults.demoPageUrl, QStringLiteral("http://127.0.0.1:8765/demo.php"));
    EXPECT_EQ(loaded.demoPageUrl, QStringLiteral("https://www.example.org/demo.php"));
    // Derived from serviceWebPageUrl, with the query ?loc=5 dropped.
    EXPECT_EQ(loaded.headerLinkUrl, QStringLiteral("https://www.example.org/index.php"));
    EXPECT_EQ(loaded.footerLinkUrl, QStringLiteral("https://home.example.org/"));
}

} // namespace
} // namespace vl
