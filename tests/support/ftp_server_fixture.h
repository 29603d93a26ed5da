#pragma once

#include "support/test_env.h"

#include <QProcess>
#include <QString>

namespace vl::test {

// A real FTP server (pyftpdlib, the reference service's FTP space) on a free loopback port, serving
// one account whose root is a fresh temp folder. Stopped by its process when the fixture ends.
class FtpServerFixture {
public:
    FtpServerFixture();
    ~FtpServerFixture();
    FtpServerFixture(const FtpServerFixture&) = delete;
    FtpServerFixture& operator=(const FtpServerFixture&) = delete;

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", the form the transfer code takes.
    QString host() const;
    QString user() const { return QStringLiteral("tributes"); }
    // Characters that would break a URL if credentials were ever put into one.
    QString password() const { return QStringLiteral("p@ss:w/rd#1"); }
    // The account's root folder on the server's disk (no trailing "/").
    QString serverRoot() const { return m_env.root() + QStringLiteral("ftp-root"); }
    // A local scratch folder of this test (trailing "/").
    QString localDir() const { return m_env.root() + QStringLiteral("local/"); }

private:
    TestEnv m_env;
    QProcess m_server;
    quint16 m_port = 0;
};

} // namespace vl::test
