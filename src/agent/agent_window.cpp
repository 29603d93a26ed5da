/*
 * Ties the tray agent together: the icon's menu and balloon, two timers, the messages from other
 * programs, and the workers for projects and themes. The constructor makes the connections, but
 * InitSettings must follow to load the settings and start the timers' work. The window and both
 * workers share m_settings and m_state; the Busy flag there greys out menu items. Closing by menu
 * or by message ends in shutDown, which emits closed() and leaves the rest to its receivers.
 */
#include "agent_window.h"

#include "system_tray.h"
#include "tray_texts.h"

#include "base/app_context.h"
#include "base/program_messages.h"
#include "base/settings_store.h"
#include "gui/artwork_files.h"
#include "platform/freed_memory.h"
#include "platform/program_names.h"
#include "platform/tray.h"
#include "service/http_channel.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace vl {

TfVLAgent::TfVLAgent(AppContext& ctx, Tray& tray, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      m_ctx(ctx),
      m_tray(tray),
      m_watch(ctx, m_settings, m_state, tray, m_timer1),
      m_themes(ctx, m_settings, m_state, tray)
{
    setObjectName(QStringLiteral("fVLAgent"));
    setWindowTitle(window_classes::kAgentTitle);
    buildMenu();
    // Runs at every start, so the autostart entry is renewed with the present program folder
    // unless the user has switched it off.
    RunOnce(false);
    m_tray.setMenu(m_menu);
    m_tray.onBalloonClicked = [this] { TrayIcon1BalloonHintClick(); };
    m_tray.onBalloonTimedOut = [this] { TrayIcon1BalloonHintTimeout(); };
    // The close message is handled here and never reaches otherMessage. The hook is looked up when
    // a message arrives, so it can be set after construction.
    m_messenger.listen(window_classes::kAgentWindow, window_classes::kAgentTitle, [this](const QString& message) {
        if (message == message_names::kCloseAgent) {
            shutDown();
        } else if (otherMessage) {
            otherMessage(message);
        }
    });
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        // The theme download is handed over as a callback, so m_watch decides whether and when it
        // runs. It passes false, where the menu item passes true.
        m_watch.Timer1Timer([this] { m_themes.DownloadThemes1Click(false); });
        returnFreedMemory();  // the agent now waits until the next check
    });
    m_timer2.setInterval(kNoticeIntervalMs);
    connect(&m_timer2, &QTimer::timeout, this, [this] { m_watch.Timer2Timer(); });
}

// The tray belongs to the caller and can outlive this window. The menu is taken back because it is
// a child and dies with the window, and the callbacks are replaced because they hold this. Empty
// functions keep them callable.
TfVLAgent::~TfVLAgent()
{
    m_tray.setMenu(nullptr);
    m_tray.onBalloonClicked = [] {};
    m_tray.onBalloonTimedOut = [] {};
}

QAction* TfVLAgent::addItem(const QString& name, const QString& caption)
{
    QAction* item = m_menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

void TfVLAgent::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_autostart = addItem(QStringLiteral("Autostart1"), QStringLiteral("Autostart"));
    m_autostart->setCheckable(true);
    // A starting value only; PopupMenu1Popup sets the tick from the real autostart entry.
    m_autostart->setChecked(true);
    // triggered comes from the user's choice and not from setChecked(), so refreshing the tick
    // does not write the registry.
    connect(m_autostart, &QAction::triggered, this, [this] { Autostart1Click(); });
    m_menu->addSeparator();
    QAction* launch = addItem(QStringLiteral("ShowVellora1"), QStringLiteral("Launch Vellora"));
    launch->setIcon(QIcon(artwork_files::icon(m_ctx.executableDir)));
    connect(launch, &QAction::triggered, this, [this] { ShowVellora1Click(); });
    m_menu->addSeparator();
    m_recentProjects = m_menu->addMenu(QStringLiteral("Recent Projects"));
    m_recentProjects->setObjectName(QStringLiteral("RecentProjects1"));
    m_recentProjects->menuAction()->setObjectName(QStringLiteral("RecentProjects1"));
    m_recentProjects->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    // Connected on the submenu rather than on its items, so the connection lasts when the list is
    // rebuilt.
    connect(m_recentProjects, &QMenu::triggered, this, [this](QAction* item) { m_watch.RecentProjects1Click(*item); });
    m_checkAndDownload = addItem(QStringLiteral("CheckProjects1"), QStringLiteral("Check and Download Projects"));
    m_checkAndDownload->setIcon(trayPicture(m_ctx.executableDir, TrayIcon::Downloading));
    connect(m_checkAndDownload, &QAction::triggered, this, [this] { m_watch.CheckProjects1Click(CheckMode::Download); });
    m_checkOnly = addItem(QStringLiteral("justcheck1"), QStringLiteral("Check Projects"));
    m_checkOnly->setIcon(trayPicture(m_ctx.executableDir, TrayIcon::Checking));
    connect(m_checkOnly, &QAction::triggered, this, [this] {
        try {
            m_watch.CheckProjects1Click(CheckMode::CheckOnly);
        } catch (...) {
            // "Check Projects" ignores every error.
        }
    });
    m_menu->addSeparator();
    m_downloadThemes = addItem(QStringLiteral("DownloadThemes1"), QStringLiteral("Download Themes"));
    m_downloadThemes->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    connect(m_downloadThemes, &QAction::triggered, this, [this] { m_themes.DownloadThemes1Click(true); });
    m_menu->addSeparator();
    QAction* close = addItem(QStringLiteral("Close1"), QStringLiteral("Close"));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(close, &QAction::triggered, this, [this] { Close1Click(); });
    // aboutToShow comes before the menu is drawn, so the user sees fresh states.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
}

bool TfVLAgent::InitSettings()
{
    m_ctx.transfer.FTPConnectTries = 5;
    m_ctx.transfer.FTPResumeAll = true;
    m_ctx.OnFTPProgress = [this](QObject*, quint8 kind, const QString& text, const QString&, qint64, qint64, qint64,
                                 qint64) {
        // TrayProgressHint: the agent's transfers run off screen; the tooltip is their only sign.
        if (kind != 0) m_tray.setToolTip(text);
    };
    // When the settings cannot be loaded, neither timer is set going; the transfer values and the
    // progress hook above are in place even then.
    if (!loadAgentSettings(m_ctx, m_settings)) return false;
    ProjectWatch::armCheckTimer(m_timer1, m_settings.CheckInterval);
    m_timer2.start();
    return true;
}

// Brings the autostart entry in line with the stored choice. The value is a negative: false means
// that autostart is on. On a first start it is missing, so false is written and the entry is set.
// If true is stored, RunOnce(false) keeps it and removes the entry, while RunOnce(true) overwrites
// it and sets the entry again.
void TfVLAgent::RunOnce(bool force)
{
    RegistryKey product = m_ctx.registry.openKey(store_keys::kProductKey);
    if (force || !product.valueExists(store_keys::kNoAutoStart)) product.writeBool(store_keys::kNoAutoStart, false);
    if (product.readBool(store_keys::kNoAutoStart))
        m_ctx.autostart.remove(store_keys::kAgentAutostartEntry);
    else
        m_ctx.autostart.set(store_keys::kAgentAutostartEntry, agentAutostartCommand(m_ctx.executableDir));
}

void TfVLAgent::Autostart1Click()
{
    // The item's tick has already flipped.
    if (m_autostart->isChecked()) {
        // Forced, because the stored value is true after an earlier switch-off and would otherwise
        // win.
        RunOnce(true);
    } else {
        // Stored as well as removed; without the value, the next start would put the entry back.
        m_ctx.registry.openKey(store_keys::kProductKey).writeBool(store_keys::kNoAutoStart, true);
        m_ctx.autostart.remove(store_keys::kAgentAutostartEntry);
    }
}

void TfVLAgent::PopupMenu1Popup()
{
    try {
        for (QAction* item : {m_checkAndDownload, m_checkOnly, m_downloadThemes}) item->setEnabled(!m_state.Busy);
        // With no HTTP client, or a busy one, the tick and the list stay as they were last shown.
        if (m_ctx.httpClient && !m_ctx.httpClient->busy()) {
            m_autostart->setChecked(m_ctx.autostart.exists(store_keys::kAgentAutostartEntry));
            // A download from the list may still be running inside its item's click: the items stay.
            if (!m_state.Busy) m_watch.rebuildRecentProjects(*m_recentProjects);
        }
    } catch (...) {
        // Opening the menu never fails.
    }
}

// Reaches the main program whether or not it runs: an open window gets the message, otherwise the
// program is started with the arguments. Callers pass both, so that either way leads to the same
// page.
void TfVLAgent::bringUpMainProgram(const QString& message, const QStringList& startArguments)
{
    if (Messenger::find(window_classes::kMainWindow, QLatin1String(program_names::kMain))) {
        Messenger::post(window_classes::kMainWindow, message);
        return;
    }
    // The program name is appended as it stands, so MainAppDir must end in a separator. The folder
    // is also passed on in the start call.
    const QString folder = m_settings.MainAppDir;
    m_ctx.shell->startProgram(folder + QLatin1String(program_names::kMain), startArguments, folder, false);
}

void TfVLAgent::ShowVellora1Click()
{
    bringUpMainProgram(message_names::kTrayCalled, {});
}

void TfVLAgent::TrayIcon1BalloonHintClick()
{
    // Set before the test below, so a click counts as an answer even when no download has finished
    // yet.
    m_state.NoticeAcknowledged = true;
    if (!m_state.FinishedNoticePending) return;
    try {
        // LastIsVideo 1 leads to the Burn page, any other value to the Print page. The word serves
        // both as the message and as the start argument.
        const QString word = m_state.LastIsVideo == 1 ? message_names::kTrayCalledBurn : message_names::kTrayCalledPrint;
        bringUpMainProgram(word, {word});
    } catch (...) {
        // A main program that cannot be reached is not reported.
    }
}

// A balloon that runs out counts as answered, like a click, but does not bring up the main
// program.
void TfVLAgent::TrayIcon1BalloonHintTimeout()
{
    m_state.NoticeAcknowledged = true;
}

void TfVLAgent::Close1Click()
{
    // Overwrites the tries and the resume choice from InitSettings before the shutdown begins. A
    // close by message goes straight to shutDown and leaves them as they are.
    m_ctx.transfer = TransferSettings{0, 0, false, 0};
    shutDown();
}

void TfVLAgent::shutDown()
{
    // The flag is set before closed() is emitted, so receivers already find the agent shutting
    // down, and a theme run can stop before its next file.
    m_state.ShuttingDown = true;
    m_ctx.policy.recordEvents = false;
    emit closed();
}

} // namespace vl
