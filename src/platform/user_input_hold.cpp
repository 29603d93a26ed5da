#include "user_input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <vector>

namespace vl {

namespace {

constexpr const char* kAcceptsInputProperty = "vlAcceptsInputDuringWaits";
std::atomic_bool g_holdingEnabled{true};

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool acceptsInput(const QObject* receiver)
{
    for (const QObject* o = receiver; o; o = o->parent())
        if (o->property(kAcceptsInputProperty).toBool()) return true;
    return false;
}

// Filters the application's events while at least one hold lives. It sees every event of the
// application's thread twice over: once when the window system hands it to a window (held there, so
// a click does not even move the focus), and again for events sent straight to a control (shortcuts).
class InputGate final : public QObject {
public:
    // The event-loop level of each wait that holds input, innermost last.
    std::vector<int> waitLevels;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!isUserInput(event->type()) || waitLevels.empty()) return false;
        // A modal window opened during the wait runs a loop of its own, one level deeper: it takes input.
        if (QThread::currentThread()->loopLevel() != waitLevels.back()) return false;
        return !acceptsInput(receiver);
    }
};

// Lives while holds do; only the application's thread touches it.
InputGate* g_gate = nullptr;

} // namespace

UserInputHold::UserInputHold()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!g_holdingEnabled || !app || QThread::currentThread() != app->thread()) return;
    if (!g_gate) {
        g_gate = new InputGate;
        app->installEventFilter(g_gate);
    }
    // The loop about to run inside this hold is one level deeper than the caller's.
    g_gate->waitLevels.push_back(QThread::currentThread()->loopLevel() + 1);
    m_holding = true;
}

UserInputHold::~UserInputHold()
{
    if (!m_holding) return;
    g_gate->waitLevels.pop_back();
    if (g_gate->waitLevels.empty()) {
        delete g_gate;  // also takes it off the application's filters
        g_gate = nullptr;
    }
}

void acceptInputDuringWaits(QObject* target)
{
    if (target) target->setProperty(kAcceptsInputProperty, true);
}

void setUserInputHeldDuringWaits(bool held)
{
    g_holdingEnabled = held;
}

} // namespace vl
