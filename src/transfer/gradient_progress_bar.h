#pragma once

#include <QWidget>

namespace vl {

// A flat, rounded bar on white that fills from yellow to green inside a blue outline, with a caption
// centred over it. The caption is only what the program sets (no automatic percentage).
class GradientProgressBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientProgressBar)

public:
    explicit GradientProgressBar(QWidget* parent = nullptr);

    void setPosition(int position);  // 0..100
    int position() const { return m_position; }
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_position = 0;
    QString m_caption;
};

} // namespace vl
