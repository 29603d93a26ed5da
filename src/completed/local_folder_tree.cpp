/*
 * Shows the path from the root down to one current folder, with that folder's direct subfolders
 * below it. A click or activation queues setDirectory, which stores the cleaned path, rebuilds the
 * tree from the disk and emits directoryChanged only if the path differs. A refresh rebuilds
 * without the signal.
 */
#include "local_folder_tree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QTimer>

namespace vl {

namespace {

constexpr int kPathRole = Qt::UserRole;

// Gives a folder one spelling, so that setDirectory can compare by text: "/data/a/../b/" becomes
// "/data/b".
QString cleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

LocalFolderTree::LocalFolderTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Deep folders scroll sideways instead of being cut short.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setRootIsDecorated(false);
    setIndentation(12);
    // The tree is rebuilt once the click has been handled, never inside it.
    const auto follow = [this](QTreeWidgetItem* item) {
        // The path is copied out of the item now, because a rebuild deletes the items before the
        // queued call reads it.
        const QString folder = item->data(0, kPathRole).toString();
        QTimer::singleShot(0, this, [this, folder] { setDirectory(folder); });
    };
    connect(this, &QTreeWidget::itemClicked, this, follow);
    connect(this, &QTreeWidget::itemActivated, this, follow);
}

void LocalFolderTree::setDirectory(const QString& folder)
{
    const QString clean = cleanFolder(folder);
    const bool changed = clean != m_directory;
    m_directory = clean;
    rebuild();
    if (changed) emit directoryChanged(m_directory);
}

void LocalFolderTree::refresh()
{
    rebuild();
}

void LocalFolderTree::rebuild()
{
    clear();
    if (m_directory.isEmpty()) return;
    static const QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder);

    // The chain from the root down to the current folder, each folder under the one above it.
    QStringList chain;
    // For "/data/photos" the chain becomes "/", "/data", "/data/photos". The walk also stops where
    // going up fails.
    for (QDir dir(m_directory);; ) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    QTreeWidgetItem* parent = nullptr;
    for (const QString& folder : chain) {
        const QString caption = folder == QLatin1String("/") ? folder : QDir(folder).dirName();
        auto* item = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(this, {caption});
        item->setData(0, kPathRole, folder);
        item->setIcon(0, folderIcon);
        parent = item;
    }
    // The chain holds at least the current folder, so `parent` is now its item and the subfolders
    // go below it.
    const QFileInfoList subfolders =
        QDir(m_directory).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& subfolder : subfolders) {
        auto* item = new QTreeWidgetItem(parent, {subfolder.fileName()});
        item->setData(0, kPathRole, subfolder.absoluteFilePath());
        item->setIcon(0, folderIcon);
    }
    expandAll();
    setCurrentItem(parent);
    scrollToItem(parent);
}

} // namespace vl
