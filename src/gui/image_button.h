#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <functional>

namespace vl {

class PictureStore;

// A button drawn by one of the numbered pictures: the picture for its name followed by "_"
// normally, the one for its name while the mouse is over it. A missing picture leaves the current
// one in place.
class ImageButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageButton)
public:
    ImageButton(const QString& name, QSize size, const PictureStore& pictures, QWidget* parent);

    // The number of the picture shown; -1 before any picture was found.
    int pictureNumber() const { return m_pictureNumber; }

    // Called when the mouse enters, after the hover picture is shown (the mouse sound).
    std::function<void()> onMouseEnter;

    void showHoverPicture();
    void showNormalPicture();

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPicture(int number);

    const PictureStore& m_pictures;
    QPixmap m_picture;
    int m_pictureNumber = -1;
};

} // namespace vl
