#include "completed_tree.h"

#include "projects/project_folder.h"

namespace vl {

CompletedTree completedTreeFromLines(const QStringList& lines)
{
    CompletedTree tree;
    tree.entries = projectDataFromLines(lines);
    qint64 previousId = 0;
    for (qsizetype i = 0; i < tree.entries.size(); ++i) {
        const TProject_Data& entry = tree.entries[i];
        if (entry.ProjectId != previousId) tree.projects.append({entry.Title, i});
        previousId = entry.ProjectId;
    }
    return tree;
}

TreeImage treeImageOf(const TProject_Data& firstEntry, bool selected)
{
    if (firstEntry.ProjectFlag == 1) return selected ? TreeImage::NewFolderSelected : TreeImage::NewFolder;
    return selected ? TreeImage::FolderSelected : TreeImage::Folder;
}

TreeEntryPlace treeEntryPlace(const TProject_Data& firstEntry, bool child)
{
    const QString completed = QLatin1String(kCompletedTributeName);
    const QString localSubfolder = firstEntry.ServerFolder + QLatin1Char('/') + completed;
    return {child ? firstEntry.ServerFolder + QLatin1Char('/') + completed : firstEntry.ServerFolder, localSubfolder};
}

} // namespace vl
