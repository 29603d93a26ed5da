/*
 * Shows a theme's preview in a fixed-size panel that stacks a picture and a player. show() picks
 * the parts by preview kind and gives them only files that exist on disk; clear() empties both.
 * The picture's path is kept in a property of the panel, where the error handling can still find
 * it after a failed decode.
 */
#include "themes/theme_preview.h"

#include "themes/theme.h"
#include "themes/theme_player.h"
#include "themes/theme_preview_names.h"

#include "imaging/jpeg_file.h"
#include "imaging/scan_page_preview.h"
#include "imaging/thumbnail_cache.h"
#include "platform/vl_error.h"

#include <QFileInfo>

namespace vl {

namespace {

bool isFile(const QString& path)
{
    // A theme without a file name has its folder as path, which is no regular file and so counts
    // as absent.
    return QFileInfo(path).isFile();
}

} // namespace

QImage readThemePicture(const QString& path, QSize shownAt)
{
    QImage image = readJpegScaled(path, shownAt);
    // Theme pictures are JPEG files; any other picture format the service may send still shows. A JPEG
    // refused above stays refused: Qt's own reader would give it the memory the bound denied.
    if (image.isNull()) image = readPicture(path);
    if (image.isNull())
        throw VlError(QStringLiteral("JPEG error: the theme picture %1 cannot be decoded").arg(QFileInfo(path).fileName()));
    return image;
}

ThemePreview::ThemePreview(QWidget* parent) : QFrame(parent)
{
    setObjectName(theme_preview::kPanel);
    setFrameShape(QFrame::StyledPanel);
    // The size must be set before the children are made: the picture takes rect() and the player
    // places itself by the panel's height.
    resize(kSize);
    m_picture = new ScanPagePreview(this);
    m_picture->setObjectName(QStringLiteral("Image_Theme"));
    m_picture->setGeometry(rect());
    m_picture->setToolTip(QStringLiteral("Double click for a preview"));
    connect(m_picture, &ScanPagePreview::doubleClicked, this, &ThemePreview::pictureDoubleClicked);
    m_player = new ThemePlayer(this);
    m_player->hide();
}

QString ThemePreview::rememberedPicture() const
{
    return property(theme_preview::kPicturePathProperty).toString();
}

void ThemePreview::clear()
{
    setProperty(theme_preview::kPicturePathProperty, QString());
    m_player->close();
    m_player->hide();
    m_picture->clear();
}

// Parts without a file on disk keep what they held before, so clear() has to run first when
// another theme is chosen.
void ThemePreview::show(const TTheme& theme)
{
    const bool picture = theme.PreviewKind == preview_kinds::kPicture || theme.PreviewKind == preview_kinds::kPictureAndSound;
    const bool sound = theme.PreviewKind == preview_kinds::kSound || theme.PreviewKind == preview_kinds::kPictureAndSound;
    const bool video = theme.PreviewKind == preview_kinds::kVideo;
    // An unknown kind leaves the panel as it stands.
    if (!picture && !sound && !video) return;

    m_picture->setVisible(picture);
    m_player->setVisible(sound || video);
    // The picture fills the whole panel, so the player must lie above it for its buttons to be
    // reachable.
    m_player->raise();
    if (picture && isFile(theme.PreviewFile)) showPicture(theme.PreviewFile);
    // Picture with sound uses both files, the preview file as picture and the second as sound. The
    // other kinds use the preview file alone.
    const QString& playerFile = theme.PreviewKind == preview_kinds::kPictureAndSound ? theme.SecondFile : theme.PreviewFile;
    if ((sound || video) && isFile(playerFile)) m_player->open(playerFile, video);
}

void ThemePreview::showPicture(const QString& path)
{
    // The path is stored before decoding because readThemePicture may throw, and the handler needs
    // it then. The throw also leaves show() before the player gets its file.
    setProperty(theme_preview::kPicturePathProperty, path);
    m_picture->setPicture(readThemePicture(path, size()));
}

} // namespace vl
