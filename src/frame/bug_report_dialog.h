#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vl {

// "Bug Report": an issue title and a description, with the screen capture that belongs to the
// report (empty when there is none). What OK sends is set by the error capture through `onSend`;
// the dialog closes after it whatever it returns. A report with a capture says so in one line: the
// picture may show other windows' content.
class TfBugReport final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfBugReport)
public:
    explicit TfBugReport(QWidget* parent = nullptr);

    void clearReport();
    QString issue() const;
    QString description() const;
    void setIssue(const QString& text);
    void setDescription(const QString& text);
    const QString& captureFile() const { return m_captureFile; }
    void setCaptureFile(const QString& path);

    std::function<void(TfBugReport& report)> onSend;

    void JvSpeedButton1Click();
    void JvSpeedButton2Click();

private:
    QLineEdit* m_issue = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLabel* m_captureNotice = nullptr;
    QString m_captureFile;
};

} // namespace vl
