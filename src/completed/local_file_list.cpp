/*
 * Shows the files of one folder and rebuilds the whole list from the disk on each refresh,
 * carrying the selection over by file name.
 */
#include "local_file_list.h"

#include "platform/contained_path.h"

#include <QDir>
#include <QFileIconProvider>

namespace vl {

LocalFileList::LocalFileList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void LocalFileList::setDirectory(const QString& folder)
{
    m_directory = folder;
    refresh();
}

void LocalFileList::refresh()
{
    // The name is copied before clear() deletes the items. If no file has that name afterwards,
    // refresh() selects nothing itself; callers wanting a selection use selectFirstFile().
    const QString selected = currentItem() ? currentItem()->text() : QString();
    clear();
    if (m_directory.isEmpty()) return;
    static const QFileIconProvider icons;
    const QFileInfoList files = QDir(m_directory).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        auto* item = new QListWidgetItem(icons.icon(file), file.fileName(), this);
        if (file.fileName() == selected) setCurrentItem(item);
    }
}

void LocalFileList::selectFirstFile()
{
    setCurrentRow(count() > 0 ? 0 : -1);
}

QString LocalFileList::selectedFile() const
{
    const QListWidgetItem* item = currentItem();
    return item && item->isSelected() ? childPath(m_directory, item->text()) : QString();
}

} // namespace vl
