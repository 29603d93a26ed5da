/*
 * Shows the agent's state through Qt's tray icon and decides whether a balloon was clicked or
 * timed out. showBalloon() starts a single-shot timer beside the message; a click stops it,
 * otherwise its timeout reports the balloon as timed out.
 */
#include "system_tray.h"

#include "tray_texts.h"

#include "gui/artwork_files.h"

#include <QSystemTrayIcon>

namespace vl {

QIcon trayPicture(const QString& appDir, TrayIcon icon)
{
    // The pictures are numbered in the order of the enumeration.
    return QIcon(artwork_files::trayIcon(appDir, static_cast<int>(icon)));
}

SystemTray::SystemTray(const QString& appDir, QObject* parent) : QObject(parent), m_icon(new QSystemTrayIcon(this))
{
    // Loaded once; setIcon() only looks them up. A TrayIcon value missing from this list would
    // show an empty icon.
    for (const TrayIcon icon : {TrayIcon::Idle, TrayIcon::Checking, TrayIcon::Downloading, TrayIcon::DownloadDone})
        m_pictures.insert(icon, trayPicture(appDir, icon));
    m_icon->setObjectName(QStringLiteral("TrayIcon1"));
    m_balloonTime.setSingleShot(true);
    connect(&m_balloonTime, &QTimer::timeout, this, [this] { onBalloonTimedOut(); });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
        // Stopped first, so a clicked balloon is not reported as timed out as well.
        m_balloonTime.stop();
        onBalloonClicked();
    });
    setIcon(TrayIcon::Idle);
    setToolTip(tray_texts::kAgentTitle);
    m_icon->show();
}

SystemTray::~SystemTray() = default;

void SystemTray::setIcon(TrayIcon icon)
{
    m_icon->setIcon(m_pictures.value(icon));
}

void SystemTray::setToolTip(const QString& text)
{
    m_icon->setToolTip(tray_texts::shownToolTip(text));
}

void SystemTray::showBalloon(const QString& title, const QString& text, int seconds)
{
    m_icon->showMessage(title.left(tray_texts::kBalloonTitleLimit), text.left(tray_texts::kBalloonTextLimit),
                        QSystemTrayIcon::Information, seconds * 1000);
    // Desktops may ignore the duration given to showMessage(), so this timer decides. A new
    // balloon restarts it, and the earlier one then gets no timeout.
    m_balloonTime.start(seconds * 1000);
}

void SystemTray::setMenu(QMenu* menu)
{
    m_icon->setContextMenu(menu);
}

} // namespace vl
