/*
 * Starts Xvfb, waits until it reports its display number, then starts trayer on that display. The
 * order matters: trayer needs DISPLAY, and the number is known only once the server has written
 * it. A failed start throws from the constructor.
 */
#include "virtual_display.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace vl::test {

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 5000;

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error("VirtualDisplay: " + message.toStdString());
}

// Call before start(): the modifier runs in the child ahead of exec. The parent-death signal
// survives exec, so the child gets SIGTERM even when the test crashes and no destructor runs.
void endsWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks with SIGTERM first and kills only after kStopTimeoutMs.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(kStopTimeoutMs)) {
        process.kill();
        process.waitForFinished(kStopTimeoutMs);
    }
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    // -displayfd: the server takes the first free display number and writes it to standard output
    // once it accepts clients, so parallel tests never race for a number.
    endsWithTheTest(m_server);
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
    if (!m_server.waitForStarted(kStartTimeoutMs)) fail(QStringLiteral("cannot start Xvfb: ") + m_server.errorString());
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // One wait may bring only part of the line, hence the loop; it ends on a full line, a server
    // that exited or the deadline.
    while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
        m_server.waitForReadyRead(int(deadline.remainingTime()));
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty()) fail(QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_server.readAllStandardError()));
    m_name = QLatin1Char(':') + number;

    // A copy for trayer alone; the test's own DISPLAY stays as it was.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    m_tray.setProcessEnvironment(environment);
    m_tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endsWithTheTest(m_tray);
    m_tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                             QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                             QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--transparent"),
                                             QStringLiteral("false")});
    if (!m_tray.waitForStarted(kStartTimeoutMs)) {
        // The destructor does not run when the constructor throws, so the server is stopped here.
        stop(m_server);
        fail(QStringLiteral("cannot start trayer: ") + m_tray.errorString());
    }
}

VirtualDisplay::~VirtualDisplay()
{
    // The tray goes first, as it is a client of the server.
    stop(m_tray);
    stop(m_server);
}

} // namespace vl::test
