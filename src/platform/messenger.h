#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace vl {

// Named messages between the programs, in place of registered window messages. A window listens
// under its class name and title; another process finds it by class (and, optionally, title) and
// posts a message name to it. One message is one text line.
class Messenger final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Messenger)
public:
    using Handler = std::function<void(const QString& message)>;

    explicit Messenger(QObject* parent = nullptr);
    ~Messenger() override;

    // Starts listening at <runtime dir>/<className>; messages arrive on the event loop.
    bool listen(const QString& className, const QString& title, Handler handler);
    void stopListening();

    // True when a window of that class (and title, when not empty) listens.
    static bool find(const QString& className, const QString& title = {});
    // Posts a message to the window of that class; false when none listens.
    static bool post(const QString& className, const QString& message);

private:
    QLocalServer* m_server = nullptr;
    QString m_title;
    Handler m_handler;
};

} // namespace vl
