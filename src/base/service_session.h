#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The account session every service request identifies itself with.
struct ServiceSession {
    QString UserName;
    QString UserPassword;  // secret
    int UserId = 0;        // 0 until a full login succeeds
    QString AccountFtpAddress;
    QString AccountFtpUser;
    QString AccountFtpPassword;  // secret
    QString AccountFtpDir;
    QString MailServer;
    QString MailUser;
    QString MailPassword;  // secret
    QStringList NotifyAddresses;

    void clearAccountValues()
    {
        AccountFtpAddress.clear();
        AccountFtpUser.clear();
        AccountFtpPassword.clear();
        AccountFtpDir.clear();
        MailServer.clear();
        MailUser.clear();
        MailPassword.clear();
        NotifyAddresses.clear();
    }
};

} // namespace vl
