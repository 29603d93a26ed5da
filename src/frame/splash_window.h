#pragma once

#include <QWidget>

class QLabel;

namespace vl {

// The borderless 640 × 400 start picture, centred on the screen; freed when it closes.
class TfSplash final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfSplash)
public:
    explicit TfSplash(const QPixmap& picture);

    // Shows the window again and repaints its picture (each pass of the start-up loop).
    void showAndRepaint();

private:
    QLabel* m_picture = nullptr;
};

} // namespace vl
