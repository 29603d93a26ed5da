#pragma once

#include "platform/tray.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace vl::test {

// A tray that records what it was asked to show.
class FakeTray final : public Tray {
public:
    struct Balloon {
        QString title;
        QString text;
        int seconds = 0;
    };

    QVector<TrayIcon> icons;
    QStringList toolTips;
    QVector<Balloon> balloons;
    QMenu* menu = nullptr;  // the menu the icon opens

    void setIcon(TrayIcon icon) override { icons << icon; }
    void setToolTip(const QString& text) override { toolTips << text; }
    void showBalloon(const QString& title, const QString& text, int seconds) override
    {
        balloons.push_back({title, text, seconds});
    }
    void setMenu(QMenu* m) override { menu = m; }

    QString toolTip() const { return toolTips.isEmpty() ? QString() : toolTips.last(); }
};

} // namespace vl::test
