/*
 * Builds the bug report form, keeps the path of its screen capture and hands the whole dialog to
 * onSend on OK. The callback reads the issue, description and capture path through the accessors
 * while the dialog is still open. Cancel closes without calling it. The dialog does not empty
 * itself on closing, so clearReport has to run before an unrelated report.
 */
#include "frame/bug_report_dialog.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

TfBugReport::TfBugReport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fBugReport"));
    setWindowTitle(QStringLiteral("Bug Report"));
    setSizeGripEnabled(true);

    // The layout and widgets belong to the dialog through Qt's parent ownership, so the raw member
    // pointers are never deleted here.
    auto* column = new QVBoxLayout(this);
    auto* heading =
        new QLabel(QStringLiteral("   Please complete this form to submit a bug to the   Vellora developers."), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(heading);

    auto* form = new QFormLayout;
    m_issue = new QLineEdit(this);
    m_issue->setObjectName(QStringLiteral("Edit1"));
    // The limit also cuts text passed to setIssue: of 60 characters, issue() returns the first 50.
    m_issue->setMaxLength(50);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("Memo1"));
    form->addRow(QStringLiteral("Your Issue"), m_issue);
    form->addRow(QStringLiteral("Description"), m_description);
    column->addLayout(form);
    m_captureNotice = new QLabel(QStringLiteral("A picture of your screen at the moment of the error will be sent with this report."), this);
    m_captureNotice->setObjectName(QStringLiteral("Label_Capture"));
    m_captureNotice->setWordWrap(true);
    // Starts hidden to match the empty capture path; setCaptureFile decides from then on.
    m_captureNotice->hide();
    column->addWidget(m_captureNotice);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("JvSpeedButton1"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("JvSpeedButton2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &TfBugReport::JvSpeedButton1Click);
    connect(cancel, &QPushButton::clicked, this, &TfBugReport::JvSpeedButton2Click);
    resize(480, 340);
}

void TfBugReport::clearReport()
{
    m_issue->clear();
    m_description->clear();
    // Goes through the setter so that the notice disappears together with the path.
    setCaptureFile(QString());
}

void TfBugReport::setCaptureFile(const QString& path)
{
    m_captureFile = path;
    // The file is looked for only at this moment. The path is kept even when nothing exists there,
    // so captureFile() can be non-empty while the notice is hidden.
    m_captureNotice->setVisible(!path.isEmpty() && QFileInfo::exists(path));
}

QString TfBugReport::issue() const { return m_issue->text(); }
QString TfBugReport::description() const { return m_description->toPlainText(); }
void TfBugReport::setIssue(const QString& text) { m_issue->setText(text); }
void TfBugReport::setDescription(const QString& text) { m_description->setPlainText(text); }

void TfBugReport::JvSpeedButton1Click()
{
    // The dialog closes whatever the send did; what it raised still goes on to the error handler.
    try {
        // With no onSend set, OK just closes the dialog.
        if (onSend) onSend(*this);
    } catch (...) {
        // The rethrow skips the accept() at the end, so the dialog has to be closed here first.
        accept();
        throw;
    }
    accept();
}

void TfBugReport::JvSpeedButton2Click()
{
    reject();
}

} // namespace vl
