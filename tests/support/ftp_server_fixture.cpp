/*
 * Starts a Python FTP server as a child process and learns its port from the first line it prints.
 * Setup failures are recorded as test failures and leave the port at 0, which is how started()
 * tells them apart.
 */
#include "ftp_server_fixture.h"

#include "support/test_paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl::test {

namespace {
constexpr int kStartTimeoutMs = 15000;
}

FtpServerFixture::FtpServerFixture()
{
    QDir().mkpath(serverRoot());
    QDir().mkpath(localDir());
    const QString accounts = m_env.root() + QStringLiteral("ftp-accounts.txt");
    QFile file(accounts);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write the FTP accounts file";
        return;
    }
    // One account per line, with user, password and root folder separated by tabs.
    file.write((user() + QLatin1Char('\t') + password() + QLatin1Char('\t') + serverRoot() + QLatin1Char('\n')).toUtf8());
    // Closing flushes the account line to disk before the server process starts and is given the
    // file.
    file.close();

    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("/usr/bin/python3"),
        {vl::test::sourceDir() + QStringLiteral("/refservice/ftp_server.py"), QStringLiteral("--host"),
         QStringLiteral("127.0.0.1"),
         QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--accounts"), accounts});
    if (!m_server.waitForStarted(kStartTimeoutMs)) {
        ADD_FAILURE() << "the FTP server did not start";
        return;
    }
    // The line may arrive in pieces, so output is gathered until a newline appears or a wait
    // fails.
    QByteArray line;
    while (!line.contains('\n') && m_server.waitForReadyRead(kStartTimeoutMs)) line += m_server.readAllStandardOutput();
    const QByteArray prefix = "ftp listening ";
    if (!line.startsWith(prefix)) {
        ADD_FAILURE() << "the FTP server did not report its port: " << line.toStdString();
        return;
    }
    // "ftp listening 40021" followed by a newline yields 40021.
    m_port = static_cast<quint16>(line.mid(prefix.size()).trimmed().toUInt());
}

FtpServerFixture::~FtpServerFixture()
{
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    if (!m_server.waitForFinished(3000)) {
        m_server.kill();
        m_server.waitForFinished(3000);
    }
}

QString FtpServerFixture::host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

} // namespace vl::test
