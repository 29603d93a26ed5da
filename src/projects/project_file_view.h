#pragma once

#include <QString>
#include <QTreeView>

#include <memory>

class QFileIconProvider;
class QFileSystemModel;

namespace vl {

struct AppContext;

// A live view of one folder of a project, as the Upload page shows it: icons from the desktop's icon
// theme and the names, sizes, types and dates in columns without headers, sorted by name, the
// selection visible also without the focus. A selected name is renamed in place (click it again or
// press F2); a rename that fails or would leave the folder is refused with a message and nothing
// moves. A double click opens the entry with the desktop's program for it.
class ProjectFileView final : public QTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectFileView)
public:
    // `filesOnly`: the folder's files without its subfolders.
    ProjectFileView(AppContext& ctx, const QString& name, bool filesOnly, QWidget* parent);
    ~ProjectFileView() override;

    // Shows `folder` (ending in "/"). Throws VlError when it is not an existing folder.
    void pointAt(const QString& folder);
    QString folder() const { return m_folder; }
    QFileSystemModel& fileModel() const { return *m_model; }

    // What a rename in place does with the typed name: renames, or shows why not.
    void renameEntry(const QString& oldName, const QString& newName);

private:
    AppContext& m_ctx;
    std::unique_ptr<QFileIconProvider> m_iconProvider;  // outlives the model (see the destructor)
    QFileSystemModel* m_model = nullptr;
    QString m_folder;
};

} // namespace vl
