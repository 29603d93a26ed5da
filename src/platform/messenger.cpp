#include "messenger.h"

#include "app_paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace vl {

// The line protocol on a window's endpoint:
//   "!<message>"  posts a message; no answer.
//   "?title"      asks for the window's title; answered with "<title>".
// Every line ends with "\n".

namespace {

constexpr int kTimeoutMs = 2000;
constexpr qint64 kMaxLineBytes = 4096;
constexpr char kMessagePrefix = '!';
const QByteArray kTitleQuery = QByteArrayLiteral("?title");

// The class name becomes a file name in the runtime folder: it must stay there.
bool isEndpointName(const QString& className)
{
    return !className.isEmpty() && !className.contains(QLatin1Char('/')) && className != QLatin1String(".")
           && className != QLatin1String("..");
}

bool isOneLine(const QString& text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

bool connectToWindow(QLocalSocket& socket, const QString& className)
{
    if (!isEndpointName(className)) return false;
    socket.connectToServer(runtimeDir() + className);
    return socket.waitForConnected(kTimeoutMs);
}

// Waits for one answer line. With an application object the thread's events keep flowing meanwhile,
// so a window listening in this same process can answer.
QByteArray readAnswerLine(QLocalSocket& socket)
{
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(kTimeoutMs);
        while (!socket.canReadLine() && deadline.isActive() && socket.state() == QLocalSocket::ConnectedState)
            loop.exec();
    } else {
        const QDeadlineTimer deadline(kTimeoutMs);
        while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
    }
    if (!socket.canReadLine()) return {};
    QByteArray line = socket.readLine();
    line.chop(1);
    return line;
}

} // namespace

Messenger::Messenger(QObject* parent) : QObject(parent) {}

Messenger::~Messenger()
{
    stopListening();
}

bool Messenger::listen(const QString& className, const QString& title, Handler handler)
{
    stopListening();
    if (!isEndpointName(className) || !isOneLine(title)) return false;
    if (find(className)) return false;  // another live window owns the name

    const QString path = runtimeDir() + className;
    QLocalServer::removeServer(path);  // a socket file left behind by a process that ended
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    m_server = server;
    m_title = title;
    m_handler = std::move(handler);

    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* client = server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            const auto serveLines = [this, client] {
                while (client->canReadLine()) {
                    QByteArray line = client->readLine();
                    line.chop(1);
                    if (line == kTitleQuery) {
                        client->write(m_title.toUtf8() + '\n');
                        client->flush();
                    } else if (line.startsWith(kMessagePrefix)) {
                        // Handled from the event loop, as a posted window message would be, so a handler
                        // that opens a dialog does not run inside the socket's own notification.
                        const QString message = QString::fromUtf8(line.mid(1));
                        QMetaObject::invokeMethod(this, [this, message] {
                            if (m_handler) m_handler(message);
                        }, Qt::QueuedConnection);
                    }
                }
                if (client->bytesAvailable() > kMaxLineBytes) client->abort();
            };
            connect(client, &QLocalSocket::readyRead, client, serveLines);
            serveLines();
        }
    });
    return true;
}

void Messenger::stopListening()
{
    if (m_server) {
        m_server->close();
        m_server->deleteLater();  // a handler may be stopping us from inside one of its clients' signals
        m_server = nullptr;
    }
    m_handler = nullptr;
    m_title.clear();
}

bool Messenger::find(const QString& className, const QString& title)
{
    QLocalSocket socket;
    if (!connectToWindow(socket, className)) return false;
    if (title.isEmpty()) return true;
    socket.write(kTitleQuery + '\n');
    if (!socket.waitForBytesWritten(kTimeoutMs) && socket.bytesToWrite() > 0) return false;
    // Window titles compare as the window manager's lookup does: without regard to case.
    return QString::fromUtf8(readAnswerLine(socket)).compare(title, Qt::CaseInsensitive) == 0;
}

bool Messenger::post(const QString& className, const QString& message)
{
    if (!isOneLine(message)) return false;
    QLocalSocket socket;
    if (!connectToWindow(socket, className)) return false;
    socket.write(kMessagePrefix + message.toUtf8() + '\n');
    const bool written = socket.waitForBytesWritten(kTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}

} // namespace vl
