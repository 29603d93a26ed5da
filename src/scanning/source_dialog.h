#pragma once

#include "scanning/scanner_options.h"

#include <QDialog>

class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace vl {

namespace twain {
class TwainComponent;
}

// The source's own interface, built from its device's options: one control per plain option (its
// advanced ones and lists of numbers are left out), a Scan button that acquires at once and Close,
// which asks the application to close the source. Progress shows while pages come in when the
// source's indicators are on.
class SourceDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceDialog)
public:
    SourceDialog(twain::TwainComponent& twain, int source, QWidget* parent);

    int source() const { return m_source; }
    // Hides without asking for the source to be closed (the application closes it).
    void dismiss();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuild();
    QWidget* controlFor(const scanning::OptionDescriptor& option, const scanning::OptionValue& value);
    void change(int option, const scanning::OptionValue& value);
    void scan();
    void setScanning(bool scanning);

    twain::TwainComponent& m_twain;
    int m_source;
    QWidget* m_options = nullptr;
    QFormLayout* m_form = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_scan = nullptr;
    bool m_dismissing = false;
};

// Lets the component show and hide a source's own interface, as dialogs owned by `parent`.
void installSourceDialogs(twain::TwainComponent& twain, QWidget* parent);

} // namespace vl
