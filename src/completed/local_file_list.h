#pragma once

#include <QListWidget>

namespace vl {

// The files of the current local folder (FileListBox_Download) with their icons and full names,
// extensions included.
class LocalFileList final : public QListWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalFileList)
public:
    explicit LocalFileList(QWidget* parent = nullptr);

    QString directory() const { return m_directory; }
    void setDirectory(const QString& folder);
    // Reads the folder again; the selected file stays selected while it exists.
    void refresh();
    void selectFirstFile();
    // The selected file's full path; empty when none is selected.
    QString selectedFile() const;

private:
    QString m_directory;
};

} // namespace vl
