#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace vl {

// The scan page's large preview (Image_Thumb): one picture, centred and scaled to fit with its
// aspect ratio kept. It only shows and reports the mouse; what a double-click or a right click does
// belongs to the page.
class ScanPagePreview final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanPagePreview)
public:
    explicit ScanPagePreview(QWidget* parent);

    void setPicture(const QImage& picture);
    void clear() { setPicture(QImage()); }
    const QImage& picture() const { return m_picture; }

    // Where the picture is drawn inside the widget; empty without a picture.
    QRect pictureRect() const;

signals:
    void doubleClicked();
    // Only the release of the right button acts, at that screen point.
    void rightButtonReleased(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The picture reduced once for the size it is drawn at: a scanned page has many times the
    // widget's pixels, and scaling it at every paint would hold up the window for each one.
    const QImage& shownPicture(QSize drawnSize);

    QImage m_picture;
    QImage m_shown;
    qint64 m_shownKey = 0;
    QSize m_shownFor;
};

} // namespace vl
