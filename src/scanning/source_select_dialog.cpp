/*
 * Builds a small modal window that lists sources by product name and turns the picked row into an
 * index. Callers use choose, which makes the dialog, runs it and reads the row before the dialog
 * goes out of scope. Rows are added in the order given and not sorted, so row 0 stands for the
 * first source passed in.
 */
#include "scanning/source_select_dialog.h"

#include "gui/modal_run.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

SourceSelectDialog::SourceSelectDialog(const QVector<twain::Identity>& sources, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectSource"));
    setWindowTitle(QStringLiteral("Select Source"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Sources:"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SourceList"));
    for (const twain::Identity& source : sources) {
        // Constructing the item with m_list as its parent appends it to the list, which then owns
        // it.
        auto* row = new QListWidgetItem(source.ProductName, m_list);
        row->setToolTip(QStringLiteral("%1 — %2").arg(source.Manufacturer, source.Info));
    }
    // An empty list has no current row, which chosen reports as -1, and Select stays disabled.
    if (!sources.isEmpty()) m_list->setCurrentRow(0);
    column->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* select = buttons->button(QDialogButtonBox::Ok);
    select->setText(QStringLiteral("Select"));
    select->setObjectName(QStringLiteral("btn_Select"));
    select->setEnabled(!sources.isEmpty());
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btn_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    column->addWidget(buttons);
    resize(360, 240);
}

int SourceSelectDialog::chosen() const { return m_list->currentRow(); }

int SourceSelectDialog::choose(AppContext& ctx, const QVector<twain::Identity>& sources, QWidget* parent)
{
    SourceSelectDialog dialog(sources, parent);
    return runModal(ctx, dialog) == QDialog::Accepted ? dialog.chosen() : -1;
}

} // namespace vl
