#include "system_tray.h"

#include "tray_texts.h"

#include <QSystemTrayIcon>

namespace vl {

SystemTray::SystemTray(QVector<QIcon> icons, QObject* parent)
    : QObject(parent), m_icons(std::move(icons)), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("TrayIcon1"));
    m_balloonTime.setSingleShot(true);
    connect(&m_balloonTime, &QTimer::timeout, this, [this] { onBalloonTimedOut(); });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
        m_balloonTime.stop();
        onBalloonClicked();
    });
    setIcon(0);
    setToolTip(tray_texts::kAgentTitle);
    m_icon->show();
}

SystemTray::~SystemTray() = default;

void SystemTray::setIcon(int number)
{
    if (number >= 0 && number < m_icons.size()) m_icon->setIcon(m_icons[number]);
}

void SystemTray::setToolTip(const QString& text)
{
    m_icon->setToolTip(tray_texts::shownToolTip(text));
}

void SystemTray::showBalloon(const QString& title, const QString& text, int seconds)
{
    m_icon->showMessage(title.left(tray_texts::kBalloonTitleLimit), text.left(tray_texts::kBalloonTextLimit),
                        QSystemTrayIcon::Information, seconds * 1000);
    m_balloonTime.start(seconds * 1000);
}

void SystemTray::setMenu(QMenu* menu)
{
    m_icon->setContextMenu(menu);
}

} // namespace vl
