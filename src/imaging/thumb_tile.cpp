#include "imaging/thumb_tile.h"

#include <QLabel>
#include <QPainter>
#include <qdrawutil.h>

namespace vl {

namespace {

// Measures inside the tile: the picture frame and the caption along the bottom, inside the panel's
// two bevel lines.
constexpr QRect kFrameRect{19, 4, 41, 41};
constexpr int kBevel = 1;
constexpr int kPanelBevels = 2 * kBevel;
constexpr int kCaptionHeight = 13;
// The frame's raised line, a border of one pixel, and a second raised line.
constexpr int kFrameInset = 3 * kBevel;

QString numbered(const QString& prefix, int number) { return prefix + QString::number(number); }

// The picture's frame: a raised line, a one-pixel border in the panel's colour, a second raised line.
class PictureFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        qDrawShadePanel(&p, rect(), palette(), false, kBevel);
        qDrawShadePanel(&p, rect().adjusted(2 * kBevel, 2 * kBevel, -2 * kBevel, -2 * kBevel), palette(), false, kBevel);
    }
};

} // namespace

ThumbTile::ThumbTile(const TileNames& names, int number, const QString& fileName, QWidget* parent)
    : QWidget(parent), m_names(names), m_number(number), m_fileName(fileName)
{
    setObjectName(numbered(names.panel, number));
    resize(kSize);

    m_frame = new PictureFrame(this);
    m_frame->setObjectName(numbered(names.innerPanel, number));
    m_frame->setGeometry(kFrameRect);

    m_picture = new QLabel(m_frame);
    m_picture->setObjectName(numbered(names.picture, number));
    m_picture->setGeometry(m_frame->rect().adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset));
    m_picture->setAlignment(Qt::AlignCenter);
}

void ThumbTile::setPicture(const QPixmap& picture)
{
    // Shown at its own size; only a picture larger than the frame is shrunk, keeping its shape.
    const QSize room = m_picture->size();
    const bool fits = picture.width() <= room.width() && picture.height() <= room.height();
    m_picture->setPixmap(fits ? picture : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ThumbTile::addCaption()
{
    m_caption = new QLabel(m_fileName, this);
    m_caption->setObjectName(numbered(m_names.caption, m_number));
    m_caption->setGeometry(kPanelBevels, height() - kPanelBevels - kCaptionHeight, width() - 2 * kPanelBevels,
                           kCaptionHeight);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->show();
}

void ThumbTile::setSelected(bool selected, const QPalette& selectedLook)
{
    if (!m_caption || selected == m_selected) return;
    m_selected = selected;
    m_caption->setAutoFillBackground(selected);
    // An empty palette hands the caption back to the strip's colours.
    m_caption->setPalette(selected ? selectedLook : QPalette());
}

QWidget* ThumbTile::focusControl() const
{
    return m_caption ? static_cast<QWidget*>(m_caption) : const_cast<ThumbTile*>(this);
}

QList<QWidget*> ThumbTile::controls() const
{
    QList<QWidget*> list{const_cast<ThumbTile*>(this), m_frame, m_picture};
    if (m_caption) list << m_caption;
    return list;
}

void ThumbTile::paintEvent(QPaintEvent*)
{
    // A raised outer line around a lowered inner one.
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), false, kBevel);
    qDrawShadePanel(&p, rect().adjusted(kBevel, kBevel, -kBevel, -kBevel), palette(), true, kBevel);
}

} // namespace vl
