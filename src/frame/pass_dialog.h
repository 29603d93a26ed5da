#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace vl {

// "Confirm Password": accepted when `accepts` takes the entry; a wrong entry leaves it open without a
// word; Cancel rejects.
class TfPass final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfPass)
public:
    explicit TfPass(std::function<bool(const QString& entry)> accepts, QWidget* parent = nullptr);

    void okClick();

private:
    std::function<bool(const QString&)> m_accepts;
    QLineEdit* m_entry = nullptr;
};

} // namespace vl
