#pragma once

#include <QString>

#include <functional>

class QMenu;

namespace vl {

// What the agent is doing, as its tray icon shows it.
enum class TrayIcon { Idle, Checking, Downloading, DownloadDone };

// The program's icon in the desktop's notification area, with its menu, tooltip and balloons.
class Tray {
public:
    virtual ~Tray() = default;

    virtual void setIcon(TrayIcon icon) = 0;
    // The tooltip as given: at most 127 characters, "|" where a line break is meant.
    virtual void setToolTip(const QString& text) = 0;
    // A balloon with the information icon, shown for `seconds`; title at most 63 characters, text at
    // most 255.
    virtual void showBalloon(const QString& title, const QString& text, int seconds) = 0;
    // The menu the icon opens (owned by the caller).
    virtual void setMenu(QMenu* menu) = 0;

    // A click on the balloon; the balloon's time running out without one.
    std::function<void()> onBalloonClicked = [] {};
    std::function<void()> onBalloonTimedOut = [] {};
};

} // namespace vl
