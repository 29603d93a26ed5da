#pragma once

#include "scanning/twain_types.h"

#include <QDialog>
#include <QVector>

class QListWidget;

namespace vl {

struct AppContext;

// The source manager's "Select Source" dialog: the sources by product name in the manager's order,
// with maker and device beside each, and Select / Cancel.
class SourceSelectDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceSelectDialog)
public:
    SourceSelectDialog(const QVector<twain::Identity>& sources, QWidget* parent);

    // The chosen row; -1 when none is chosen.
    int chosen() const;

    // Shows the dialog modally: the chosen source's index, -1 when cancelled or when there is none.
    static int choose(AppContext& ctx, const QVector<twain::Identity>& sources, QWidget* parent);

private:
    QListWidget* m_list = nullptr;
};

} // namespace vl
