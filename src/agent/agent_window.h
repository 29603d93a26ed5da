#pragma once

#include "agent_state.h"
#include "project_watch.h"
#include "theme_download.h"

#include "base/agent_settings.h"
#include "platform/messenger.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace vl {

struct AppContext;
class Tray;

// The agent's window `TfVLAgent`: never shown, it owns the tray icon's menu, the check and notice
// timers and the listening end for "VLCloseAgent".
class TfVLAgent final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfVLAgent)
public:
    // FormCreate: autostart registered unless switched off, the menu given to the tray, the close
    // message heard.
    TfVLAgent(AppContext& ctx, Tray& tray, QWidget* parent = nullptr);
    ~TfVLAgent() override;

    // Reads the account and settings the main program stored and starts both timers; false when they
    // cannot be read (the agent then ends).
    bool InitSettings();
    // Registers the agent for autostart unless the user switched that off; `force` switches it on.
    void RunOnce(bool force);

    // The menu's handlers, by the names of its items.
    void Autostart1Click();
    void PopupMenu1Popup();
    void ShowVellora1Click();
    void Close1Click();
    void TrayIcon1BalloonHintClick();
    void TrayIcon1BalloonHintTimeout();
    // Messages other than the close message (the demo's); ignored unless set.
    std::function<void(const QString& message)> otherMessage;

    QMenu& menu() const { return *m_menu; }
    AgentState& state() { return m_state; }
    AgentSettings& settings() { return m_settings; }
    ProjectWatch& watch() { return m_watch; }

    // The notice timer's interval.
    static constexpr int kNoticeIntervalMs = 6111;

signals:
    void closed();

private:
    QAction* addItem(const QString& name, const QString& caption);
    void buildMenu();
    // Stops recording and tells the program to end.
    void shutDown();
    // Brings the main program forward with a message, or starts it with that word (none for the plain
    // "Launch Vellora").
    void bringUpMainProgram(const QString& message, const QStringList& startArguments);

    AppContext& m_ctx;
    Tray& m_tray;
    AgentSettings m_settings;
    AgentState m_state;
    QTimer m_timer1;  // the check
    QTimer m_timer2;  // the notice
    ProjectWatch m_watch;
    ThemeDownload m_themes;
    Messenger m_messenger;
    QMenu* m_menu = nullptr;
    QMenu* m_recentProjects = nullptr;
    QAction* m_autostart = nullptr;
    // The items that start work, disabled while some runs.
    QAction* m_checkAndDownload = nullptr;
    QAction* m_checkOnly = nullptr;
    QAction* m_downloadThemes = nullptr;
};

} // namespace vl
