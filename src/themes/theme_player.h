#pragma once

#include <QWidget>

#include <functional>

class QMediaPlayer;
class QToolButton;
class QVideoWidget;

namespace vl {

// The preview player MediaPlayer1: Play and Stop, 57 × 20 at the lower left of the preview panel. It
// never starts by itself. Sound goes to the default output; a video is drawn into the panel above the
// buttons' row.
class ThemePlayer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemePlayer)
public:
    enum class Button { Play, Stop };

    // `panel` is the preview panel: the player sits on it and draws videos into it.
    explicit ThemePlayer(QWidget* panel);
    ~ThemePlayer() override;

    // Whether a sound output exists; tests replace it.
    std::function<bool()> soundCardPresent;

    // Takes `file` as the player's file (nothing plays yet); a video is drawn into the panel.
    void open(const QString& file, bool video);
    // Stops and forgets the file; the video window goes.
    void close();
    const QString& fileName() const { return m_file; }
    bool showsVideo() const { return m_video; }

    // MediaPlayer1Click. Play without a sound output raises "No sound card installed!"; otherwise it
    // opens the file again and plays it from the start. Stop stops.
    void click(Button button);

    // The player behind the buttons, made on first use (none before a Play).
    QMediaPlayer* mediaPlayer() const { return m_player; }
    QVideoWidget* videoWidget() const { return m_videoWidget; }

private:
    void makePlayer();

    QWidget* m_panel;
    QToolButton* m_play;
    QToolButton* m_stop;
    QMediaPlayer* m_player = nullptr;
    QVideoWidget* m_videoWidget = nullptr;
    QString m_file;
    bool m_video = false;
};

} // namespace vl
