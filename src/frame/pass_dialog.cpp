/*
 * Asks for a password and leaves the judgement to the caller's callback. The OK button and the
 * Enter key both lead to okClick(), which ends the dialog as accepted only if the callback takes
 * the entry.
 */
#include "frame/pass_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

TfPass::TfPass(std::function<bool(const QString& entry)> accepts, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_accepts(std::move(accepts))
{
    setObjectName(QStringLiteral("fPass"));
    setWindowTitle(QStringLiteral("Confirm Password"));
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Password"), this));
    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("ePass"));
    m_entry->setEchoMode(QLineEdit::Password);
    column->addWidget(m_entry);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bOK"));
    // An auto-default button would also be pressed by Enter in the entry field, on top of
    // returnPressed, and the entry could be checked twice.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);

    connect(ok, &QPushButton::clicked, this, &TfPass::okClick);
    connect(m_entry, &QLineEdit::returnPressed, this, &TfPass::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_entry->clear();
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

void TfPass::okClick()
{
    // With an empty callback no entry is accepted, and the dialog can only be cancelled.
    if (m_accepts && m_accepts(m_entry->text())) accept();
}

} // namespace vl
