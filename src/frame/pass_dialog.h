#pragma once

#include <QDialog>

class QLineEdit;

namespace vl {

// "Confirm Password": accepted when the entry is the expected password or the service code; a
// wrong entry leaves it open without a word; Cancel rejects.
class TfPass final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfPass)
public:
    TfPass(QString expected, QString serviceCode, QWidget* parent = nullptr);

    void okClick();

private:
    QString m_expected;
    QString m_serviceCode;
    QLineEdit* m_entry = nullptr;
};

} // namespace vl
