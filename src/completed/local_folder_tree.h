#pragma once

#include <QTreeWidget>

namespace vl {

// The local folder tree (DirectoryListBox_Download): the chain of folders from the root down to the
// current folder, and the current folder's subfolders under it, so the user can go up to any folder
// above and down into any folder below. Clicking a folder makes it the current one.
class LocalFolderTree final : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalFolderTree)
public:
    explicit LocalFolderTree(QWidget* parent = nullptr);

    // The current folder, without a trailing "/" (except the root); empty before one was set.
    QString directory() const { return m_directory; }
    // Makes `folder` the current folder and rebuilds the tree; emits directoryChanged when it differs.
    void setDirectory(const QString& folder);
    // Rebuilds the tree from the disk (folders made or removed meanwhile).
    void refresh();

signals:
    void directoryChanged(const QString& folder);

private:
    void rebuild();

    QString m_directory;
};

} // namespace vl
