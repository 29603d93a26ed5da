#pragma once

#include <QString>

namespace vl::artwork_files {

// Our own pictures and sounds, drawn at build time into the program folder.
inline QString folder(const QString& appDir) { return appDir + QStringLiteral("artwork/"); }
inline QString buttonPicture(const QString& appDir, int number)
{
    return folder(appDir) + QStringLiteral("button_%1.png").arg(number);
}
inline QString background(const QString& appDir) { return folder(appDir) + QStringLiteral("background.png"); }
inline QString header(const QString& appDir) { return folder(appDir) + QStringLiteral("header.png"); }
inline QString footer(const QString& appDir) { return folder(appDir) + QStringLiteral("footer.png"); }
inline QString splash(const QString& appDir) { return folder(appDir) + QStringLiteral("splash.png"); }
inline QString icon(const QString& appDir) { return folder(appDir) + QStringLiteral("vellora.png"); }
// The agent's tray icons: 0 idle, 1 checking, 2 downloading, 3 download done.
inline QString trayIcon(const QString& appDir, int number)
{
    return folder(appDir) + QStringLiteral("tray_%1.png").arg(number);
}
// The sounds' names are fixed: the agent and older installations look for them there.
inline QString clickSound(const QString& appDir) { return appDir + QStringLiteral("w_click.wav"); }
inline QString mouseSound(const QString& appDir) { return appDir + QStringLiteral("w_mouse.wav"); }

} // namespace vl::artwork_files
