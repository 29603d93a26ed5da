/*
 * Runs the reference service as a child process on loopback ports with its data in a temporary
 * folder. The constructor initialises that folder, starts serving and waits until the service
 * announces its ports, from which the URLs are built. Accounts, faults and completed projects go
 * through short-lived runs of the same binary against the same data folder, while the request
 * queries read the log the service keeps there. Failures of the service or its commands are thrown
 * as std::runtime_error.
 */
#include "refservice_fixture.h"

#include "support/test_paths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace vl::test {

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kCommandTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 10000;

QString serviceBinary()
{
    return vl::test::binDir() + QStringLiteral("/vellora-refservice");
}

// Throws instead of using a test assertion, so the fixture also works outside a test; [[noreturn]]
// lets value-returning functions end in it.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error("RefServiceFixture: " + message.toStdString());
}

QString percentDecoded(const QByteArray& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// The service's request record: one "script TAB &name=value..." line per request, percent-encoded.
QList<QPair<QString, QList<QPair<QString, QString>>>> readRequestRecord(const QString& file)
{
    QList<QPair<QString, QList<QPair<QString, QString>>>> requests;
    QFile record(file);
    if (!record.open(QIODevice::ReadOnly))
        return requests;
    // The empty piece after the last newline has no tab and is skipped.
    for (const QByteArray& line : record.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        QList<QPair<QString, QString>> fields;
        // Splitting comes before decoding, so an encoded "&" or "=" inside a value cannot break a
        // field apart. The leading "&" yields an empty piece without "=", which is dropped:
        // "&name=Ann%20Lee&x=" gives name "Ann Lee" and an empty x.
        for (const QByteArray& pair : line.mid(tab + 1).split('&')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals >= 0)
                fields.append({percentDecoded(pair.left(equals)), percentDecoded(pair.mid(equals + 1))});
        }
        requests.append({percentDecoded(line.left(tab)), fields});
    }
    return requests;
}

} // namespace

QString refServiceFtpScript()
{
    return vl::test::sourceDir() + QStringLiteral("/refservice/ftp_server.py");
}

// Derives every field from the user name, so accounts for different users share no values: "anna"
// gets the password "anna-pass" and the FTP user "anna-ftp".
RefAccount sampleAccount(const QString& user)
{
    return RefAccount{user,
                          user + QStringLiteral("-pass"),
                          user + QStringLiteral("-ftp"),
                          user + QStringLiteral("-ftp-pass"),
                          user + QStringLiteral("-dir"),
                          QStringLiteral("mail.") + user + QStringLiteral(".test"),
                          QStringLiteral("mailer@") + user + QStringLiteral(".test"),
                          user + QStringLiteral("-mail-pass"),
                          {QStringLiteral("first@") + user + QStringLiteral(".test"),
                           QStringLiteral("second@") + user + QStringLiteral(".test"),
                           QStringLiteral("third@") + user + QStringLiteral(".test")}};
}

// Without a parent folder the data goes to the system's temporary place; with one, the folder is
// created inside it under a unique name.
RefServiceFixture::RefServiceFixture(const QString& parentFolder)
    : m_dir(parentFolder.isEmpty() ? QTemporaryDir() : QTemporaryDir(parentFolder + QStringLiteral("/refservice-XXXXXX")))
{
    if (!m_dir.isValid())
        fail(QStringLiteral("cannot create a temp folder"));
    if (!QFileInfo(serviceBinary()).isExecutable())
        fail(serviceBinary() + QStringLiteral(" is not built (add_dependencies(<test> vellora-refservice))"));
    // The data folder must be initialised before serve is started on it.
    runCommand({QStringLiteral("init"), QStringLiteral("--data"), dataDir()});
    // Port 0 leaves the choice to the system; the real numbers come back in the listening line.
    if (!startServing(0, 0))
        fail(QStringLiteral("serve ended before it listened, exit code %1 (its messages are above)")
                 .arg(m_serve.exitCode()));
}

// Returns false when the process ended before it listened, which restart() treats as a reason to
// try again. Failing to launch at all, or staying silent too long, throws.
bool RefServiceFixture::startServing(int httpPort, int ftpPort)
{
    m_serve.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The service must not outlive a test that crashes: it ends with its parent (and takes its FTP
    // server along).
    m_serve.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_serve.start(serviceBinary(), {QStringLiteral("serve"), QStringLiteral("--data"), dataDir(),
                                    QStringLiteral("--http-port"), QString::number(httpPort),
                                    QStringLiteral("--ftp-port"), QString::number(ftpPort), QStringLiteral("--host"),
                                    QStringLiteral("127.0.0.1")});
    if (!m_serve.waitForStarted(kStartTimeoutMs))
        fail(QStringLiteral("cannot start serve: ") + m_serve.errorString());
    return waitForListeningLine();
}

// Ends the service without giving it a chance to clean up. The wait matters because a QProcess can
// only be started again once its previous process has finished.
void RefServiceFixture::kill()
{
    m_serve.kill();
    m_serve.waitForFinished(kStopTimeoutMs);
}

// Call after kill(). The earlier port numbers are passed again, so URLs and FTP addresses that a
// test already holds stay valid.
void RefServiceFixture::restart()
{
    // The FTP server of the killed service ends on its parent's death, a moment later: until then
    // its port is taken and serve gives up, so it is tried again for a while.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!startServing(m_httpPort, m_ftpPort)) {
        if (deadline.hasExpired()) fail(QStringLiteral("serve did not start again on its ports"));
        QThread::msleep(100);
    }
}

RefServiceFixture::~RefServiceFixture()
{
    // Nothing is left to stop when a test has called kill() without a restart.
    if (m_serve.state() == QProcess::NotRunning)
        return;
    m_serve.terminate();  // SIGTERM: the service stops its FTP server too
    if (!m_serve.waitForFinished(kStopTimeoutMs)) {
        m_serve.kill();
        m_serve.waitForFinished(kStopTimeoutMs);
    }
}

// True once the ports are known, false when the process has exited without announcing them;
// running out of time kills the process and throws.
bool RefServiceFixture::waitForListeningLine()
{
    // "listening http=8080 ftp=2121" sets the two ports to 8080 and 2121; other lines are read and
    // passed over.
    static const QRegularExpression listening(QStringLiteral("^listening http=(\\d+) ftp=(\\d+)$"));
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // canReadLine() holds back a line that has arrived only in part until its newline comes.
        while (m_serve.canReadLine()) {
            const QString line = QString::fromUtf8(m_serve.readLine()).trimmed();
            const QRegularExpressionMatch match = listening.match(line);
            if (match.hasMatch()) {
                m_httpPort = match.captured(1).toInt();
                m_ftpPort = match.captured(2).toInt();
                return true;
            }
        }
        // Checked after the buffered lines, so a listening line printed just before the exit still
        // counts.
        if (m_serve.state() == QProcess::NotRunning) return false;
        // The lower bound of 1 ms keeps the argument positive when the deadline passes between the
        // loop's check and this call.
        m_serve.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    // A destructor does not run for an object whose constructor throws, so the process is stopped
    // here before fail().
    m_serve.kill();
    m_serve.waitForFinished(kStopTimeoutMs);
    fail(QStringLiteral("serve did not print its listening line within %1 ms").arg(kStartTimeoutMs));
}

QString RefServiceFixture::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_httpPort);
}

QString RefServiceFixture::ftpAddress() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_ftpPort);
}

QString RefServiceFixture::dataDir() const
{
    return m_dir.path() + QStringLiteral("/data/");
}

QString RefServiceFixture::ftpRoot(const QString& ftpUser) const
{
    return dataDir() + QStringLiteral("ftp/") + ftpUser + QLatin1Char('/');
}

// Returns the uid that the command prints. The FTP folder option is left out when the account
// names none, and each notify address adds its own option.
qint64 RefServiceFixture::addAccount(const RefAccount& account)
{
    // The passwords go in on standard input, as anybody's should: arguments show in the process list.
    QStringList args{QStringLiteral("add-account"), QStringLiteral("--data"),      dataDir(),
                     QStringLiteral("--user"),      account.user,                  QStringLiteral("--password-file"),
                     QStringLiteral("-"),           QStringLiteral("--ftp-user"),  account.ftpUser,
                     QStringLiteral("--mail-server"), account.mailServer,          QStringLiteral("--mail-user"),
                     account.mailUser};
    // One "key=value" line per password, matching the "-" given as password file.
    const QByteArray passwords = "password=" + account.password.toUtf8() + "\nftp-password=" +
                                 account.ftpPassword.toUtf8() + "\nmail-password=" + account.mailPassword.toUtf8() + "\n";
    if (!account.ftpDir.isEmpty())
        args << QStringLiteral("--ftp-dir") << account.ftpDir;
    for (const QString& address : account.notify)
        args << QStringLiteral("--notify") << address;

    bool ok = false;
    const QString out = runCommand(args, passwords).trimmed();
    const qint64 uid = out.toLongLong(&ok);
    // The conversion fails on empty or extra output, which is then shown in the error.
    if (!ok)
        fail(QStringLiteral("add-account printed '%1' instead of a uid").arg(out));
    return uid;
}

QString RefServiceFixture::show(const QString& user)
{
    return runCommand({QStringLiteral("show"), QStringLiteral("--data"), dataDir(), QStringLiteral("--user"), user});
}

// Reads the log afresh on each call and searches from its end, so the newest request for the
// script wins. An empty list means either no such request or one without fields.
QList<QPair<QString, QString>> RefServiceFixture::lastRequestFields(const QString& script) const
{
    const auto requests = readRequestRecord(dataDir() + QStringLiteral("requests.log"));
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
        if (it->first == script)
            return it->second;
    return {};
}

// Counts over the whole log, so a test interested in new requests has to compare with an earlier
// count.
int RefServiceFixture::requestCount(const QString& script) const
{
    const auto requests = readRequestRecord(dataDir() + QStringLiteral("requests.log"));
    return static_cast<int>(
        std::count_if(requests.cbegin(), requests.cend(), [&](const auto& request) { return request.first == script; }));
}

void RefServiceFixture::setFault(const QString& script, const QString& mode)
{
    admin(QStringLiteral("fault"), {QStringLiteral("--script"), script, QStringLiteral("--mode"), mode});
}

QString RefServiceFixture::seedDemo()
{
    return admin(QStringLiteral("seed-demo"));
}

QString RefServiceFixture::complete(const QString& user, qint64 projectId)
{
    return admin(QStringLiteral("complete"),
                 {QStringLiteral("--user"), user, QStringLiteral("--project"), QString::number(projectId)});
}

// Empty when the key file cannot be opened.
QString RefServiceFixture::updatePublicKey() const
{
    QFile key(dataDir() + QStringLiteral("update-signing.pub"));
    return key.open(QIODevice::ReadOnly) ? QString::fromLatin1(key.readAll()).trimmed() : QString();
}

// Puts the command name first and the data folder next, then the command's own options, so each
// administrative call works on this fixture's data.
QString RefServiceFixture::admin(const QString& command, const QStringList& options)
{
    return runCommand(QStringList{command, QStringLiteral("--data"), dataDir()} + options);
}

// Runs the binary once to its end and returns its standard output. A timeout, a crash or a
// non-zero exit code throws, the latter two with the command's error output.
QString RefServiceFixture::runCommand(const QStringList& args, const QByteArray& input)
{
    QProcess process;
    process.start(serviceBinary(), args);
    process.write(input);
    // Signals end of input once the bytes are written, so a command that reads standard input to
    // its end does not wait for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished(kStopTimeoutMs);
        fail(args.first() + QStringLiteral(" did not finish within %1 ms").arg(kCommandTimeoutMs));
    }
    // Both checks are needed, since the exit code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(args.first() + QStringLiteral(" failed (exit code %1): ").arg(process.exitCode())
             + QString::fromUtf8(process.readAllStandardError()).trimmed());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace vl::test
