#pragma once

#include "platform/tray.h"

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QTimer>

class QSystemTrayIcon;

namespace vl {

// The picture the program's artwork has for `icon`.
QIcon trayPicture(const QString& appDir, TrayIcon icon);

// The tray on the desktop's notification area. A balloon that is not clicked within its time counts
// as timed out.
class SystemTray final : public QObject, public Tray {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTray)
public:
    // The pictures come from the artwork in `appDir`.
    explicit SystemTray(const QString& appDir, QObject* parent = nullptr);
    ~SystemTray() override;

    void setIcon(TrayIcon icon) override;
    void setToolTip(const QString& text) override;
    void showBalloon(const QString& title, const QString& text, int seconds) override;
    void setMenu(QMenu* menu) override;

private:
    QMap<TrayIcon, QIcon> m_pictures;
    QSystemTrayIcon* m_icon = nullptr;
    QTimer m_balloonTime;
};

} // namespace vl
