#pragma once

#include "platform/tray.h"

#include <QIcon>
#include <QObject>
#include <QTimer>
#include <QVector>

class QSystemTrayIcon;

namespace vl {

// The tray on the desktop's notification area. A balloon that is not clicked within its time counts
// as timed out.
class SystemTray final : public QObject, public Tray {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTray)
public:
    // `icons`: the pictures of icon numbers 0 to 3.
    explicit SystemTray(QVector<QIcon> icons, QObject* parent = nullptr);
    ~SystemTray() override;

    void setIcon(int number) override;
    void setToolTip(const QString& text) override;
    void showBalloon(const QString& title, const QString& text, int seconds) override;
    void setMenu(QMenu* menu) override;

private:
    QVector<QIcon> m_icons;
    QSystemTrayIcon* m_icon = nullptr;
    QTimer m_balloonTime;
};

} // namespace vl
