/*
 * Plays one preview file on demand, with a Play and a Stop button. open() only notes the file and
 * whether it is a video; the media objects come into being at the first Play that gets past the
 * sound and file checks, so until then m_player and m_videoWidget are both null and are created
 * together. The video widget belongs to the panel and not to this widget, so hiding the player
 * does not hide a video: close() does that.
 */
#include "themes/theme_player.h"

#include "themes/sound_card.h"

#include "platform/vl_error.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVideoWidget>

namespace vl {

namespace {

// The width is two 28-pixel buttons and the 1-pixel gap between them.
constexpr QSize kPlayerSize{57, 20};

QToolButton* playerButton(QWidget* player, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* button = new QToolButton(player);
    button->setObjectName(QLatin1String(name));
    button->setIcon(player->style()->standardIcon(icon));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(tip);
    button->setAutoRaise(false);
    button->setFixedSize(28, kPlayerSize.height());
    return button;
}

} // namespace

ThemePlayer::ThemePlayer(QWidget* panel) : QWidget(panel), soundCardPresent(&SoundCardPresent), m_panel(panel)
{
    setObjectName(QStringLiteral("MediaPlayer1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_play = playerButton(this, "MediaPlayer1_Play", QStyle::SP_MediaPlay, QStringLiteral("Play"));
    m_stop = playerButton(this, "MediaPlayer1_Stop", QStyle::SP_MediaStop, QStringLiteral("Stop"));
    row->addWidget(m_play);
    row->addWidget(m_stop);
    // The position is worked out once, from the panel's height at this moment, so the panel must
    // have its final size before the player is built.
    setGeometry(QRect(QPoint(0, panel->height() - kPlayerSize.height()), kPlayerSize));
    connect(m_play, &QToolButton::clicked, this, [this] { click(Button::Play); });
    connect(m_stop, &QToolButton::clicked, this, [this] { click(Button::Stop); });
}

ThemePlayer::~ThemePlayer() = default;

void ThemePlayer::makePlayer()
{
    if (m_player) return;
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(new QAudioOutput(m_player));
    m_videoWidget = new QVideoWidget(m_panel);
    m_videoWidget->setObjectName(QStringLiteral("ThemeVideo"));
    m_videoWidget->hide();
    m_player->setVideoOutput(m_videoWidget);
}

void ThemePlayer::open(const QString& file, bool video)
{
    // Closing first stops whatever the previous file was playing and takes its video window away.
    close();
    m_file = file;
    m_video = video;
}

void ThemePlayer::close()
{
    if (m_player) {
        m_player->stop();
        // An empty source makes the player let go of the file.
        m_player->setSource(QUrl());
        m_videoWidget->hide();
    }
    m_file.clear();
    m_video = false;
}

void ThemePlayer::click(Button button)
{
    // Stop is handled before the sound check, so it works, and raises nothing, without a sound
    // output or a file.
    if (button == Button::Stop) {
        if (m_player) m_player->stop();
        return;
    }
    // This comes before the file check: without a sound output, Play raises the error even when no
    // file is open.
    if (!soundCardPresent()) throw VlError(QStringLiteral("No sound card installed!"));
    if (m_file.isEmpty()) return;
    makePlayer();
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(m_file));
    if (m_video) {
        // The video draws in a window of its own, which no sibling control can cover: it takes the
        // panel above the buttons' row so that Stop stays at hand.
        m_videoWidget->setGeometry(0, 0, m_panel->width(), m_panel->height() - height());
        m_videoWidget->show();
    }
    m_player->play();
}

} // namespace vl
