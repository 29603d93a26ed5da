#pragma once

#include <QFrame>
#include <QImage>

namespace vl {

struct TTheme;
class ScanPagePreview;
class ThemePlayer;

// The preview panel Panel_theme (203 × 153): the picture Image_Theme, centred and fitted, and the player
// MediaPlayer1 for sound and video.
class ThemePreview final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemePreview)
public:
    static constexpr QSize kSize{203, 153};

    explicit ThemePreview(QWidget* parent);

    // Forgets the picture path, closes and hides the player, clears the picture.
    void clear();
    // Shows `theme` by its preview kind; files not on disk show nothing. A picture that is on disk but
    // cannot be decoded raises a "JPEG error", with its path remembered: the error handler deletes that
    // file so that the agent fetches it again.
    void show(const TTheme& theme);

    // The picture being shown (also the panel's picture-path property, read by the error capture), or empty.
    QString rememberedPicture() const;

    ScanPagePreview& picture() { return *m_picture; }
    ThemePlayer& player() { return *m_player; }

signals:
    void pictureDoubleClicked();

private:
    void showPicture(const QString& path);

    ScanPagePreview* m_picture;
    ThemePlayer* m_player;
};

// Decodes a theme picture reduced to about the size it is shown at. Throws the "JPEG error" when the file
// cannot be decoded.
QImage readThemePicture(const QString& path, QSize shownAt);

} // namespace vl
