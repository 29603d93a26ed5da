#pragma once

#include <QString>

namespace vl {

// The installation's fixed values: where the service lives and what it is called. Read from
// "install.cfg" in the program folder; every missing value takes the compiled default, which points
// at the local reference service. Secrets may be stored there in protected form.
struct InstallConfig {
    QString serviceSiteName;
    QString serviceBaseUrl;      // ends with "/"
    QString serviceWebPageUrl;   // the web site's page shown from the login dialog
    QString supportPhone;
    QString makerName;
    QString updateVersionUrl;    // the version description file
    QString updateFtpAddress;
    QString updateFtpUser;
    QString updateFtpPassword;   // secret
    QString updateFtpFile;
    QString updatePublicKey;     // base64 Ed25519 public key of the updater signature
    QString serviceCode;         // administrator service code; empty = disabled
    // The maker's pages opened from the main window; empty in install.cfg = pages of the web site
    // that serviceWebPageUrl belongs to.
    QString demoPageUrl;
    QString headerLinkUrl;
    QString footerLinkUrl;
    // "protocolLog=1": the programs write the protocol log (FTP commands and replies, scanner calls)
    // for a support person. Off by default.
    bool protocolLog = false;

    static InstallConfig defaults();
    // Reads <appDir>/install.cfg ([Install] section, keys named as the fields) over the defaults;
    // secrets may be stored protected and are opened with `protector`.
    static InstallConfig load(const QString& appDir, const class Protector& protector);
};

} // namespace vl
