#pragma once

#include <QObject>

class QApplication;
class QWidget;

namespace vl {

// The application's hints: balloons in the hint colour that appear after 1000 ms and stay 20000 ms,
// with the long help texts in place of the own hints of the controls that have them.
class HintDisplay final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HintDisplay)
public:
    explicit HintDisplay(QApplication& app);

    // The text a control's hint shows: the replaced text, or its own hint.
    static QString hintTextFor(const QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vl
