#include "project_file_view.h"

#include "file_rename.h"

#include "base/app_context.h"
#include "platform/vl_error.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QStyledItemDelegate>

namespace vl {

namespace {

constexpr int kColumnWidths[] = {330, 80, 110, 130};  // name, size, type, date modified

// Hands the typed name to the view instead of the model: the view renames (or refuses) once the
// editor has closed, so its message never interrupts the editor's own focus handling.
class RenameDelegate final : public QStyledItemDelegate {
public:
    explicit RenameDelegate(ProjectFileView& view) : QStyledItemDelegate(&view), m_view(&view) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !m_view) return;
        const QString oldName = m_view->fileModel().fileName(index);
        const QString newName = line->text();
        QPointer<ProjectFileView> view = m_view;
        QMetaObject::invokeMethod(
            view, [view, oldName, newName] {
                if (view) view->renameEntry(oldName, newName);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<ProjectFileView> m_view;
};

// The desktop's icon for the entry's type; a desktop without an icon theme still shows a file or a
// folder picture.
class ThemeIconProvider final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        const QIcon themed = QFileIconProvider::icon(info);
        return themed.isNull() ? QFileIconProvider::icon(info.isDir() ? Folder : File) : themed;
    }
    using QFileIconProvider::icon;
};

} // namespace

ProjectFileView::ProjectFileView(AppContext& ctx, const QString& name, bool filesOnly, QWidget* parent)
    : QTreeView(parent), m_ctx(ctx)
{
    setObjectName(name);
    m_model = new QFileSystemModel(this);
    m_iconProvider = std::make_unique<ThemeIconProvider>();
    m_model->setIconProvider(m_iconProvider.get());
    m_model->setFilter(filesOnly ? QDir::Files : QDir::AllEntries | QDir::NoDotAndDotDot);
    m_model->setReadOnly(false);  // names are editable; the delegate does the renaming
    setModel(m_model);
    setItemDelegate(new RenameDelegate(*this));

    header()->hide();
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) setColumnWidth(column, kColumnWidths[column]);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    // The selection keeps its colours when the list loses the focus.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        m_ctx.shell->open(m_model->filePath(index));
    });
}

ProjectFileView::~ProjectFileView()
{
    delete m_model;  // before the icon provider it uses
}

void ProjectFileView::pointAt(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) throw VlError(QStringLiteral("Folder \"%1\" does not exist").arg(folder));
    m_folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    setRootIndex(m_model->setRootPath(QDir::cleanPath(m_folder)));
}

void ProjectFileView::renameEntry(const QString& oldName, const QString& newName)
{
    if (const QString refusal = renameInFolder(m_folder, oldName, newName); !refusal.isEmpty())
        m_ctx.dialogs->error(refusal);
}

} // namespace vl
