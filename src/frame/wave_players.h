#pragma once

#include <QObject>

class QSoundEffect;

namespace vl {

struct AppContext;

// The click and mouse-over sounds of the main window. Their files are set once the main window is
// shown; until then, and whenever a file or the sound device is missing, playing does nothing.
class WavePlayers final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WavePlayers)
public:
    explicit WavePlayers(QObject* parent = nullptr);

    void setFiles(const QString& clickFile, const QString& mouseFile);
    // Routes ctx.window.playClickSound and ctx.window.playMouseSound to these players.
    void install(AppContext& ctx);

    void PlaySound_Click();
    void PlaySound_Mouse();

private:
    QSoundEffect* m_click = nullptr;
    QSoundEffect* m_mouse = nullptr;
};

} // namespace vl
