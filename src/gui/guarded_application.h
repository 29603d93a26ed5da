#pragma once

#include <QApplication>

#include <functional>

namespace vl {

// The application object of the programs: no exception ever leaves an event handler into Qt; what
// escapes a handler goes to `onUncaught` (the error capture, or the agent's log).
class GuardedApplication final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuardedApplication)
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;

    std::function<void(const QString& message)> onUncaught = [](const QString&) {};
};

} // namespace vl
