/*
 * Groups the service's flat list of completed files into projects and answers what the page's tree
 * asks about them. Projects hold only an index into the entries, so the entries must keep their
 * order once the tree is built.
 */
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
        // Only neighbours are compared: ids 7, 7, 9 give projects starting at 0 and 2, while 7, 9,
        // 7 would give three.
        if (entry.ProjectId != previousId) tree.projects.append({entry.Title, i});
        previousId = entry.ProjectId;
    }
    return tree;
}

const TProject_Data* CompletedTree::entryOfFile(qsizetype project, const QString& fileName) const
{
    // A project's groups run from its first one to the next project's first one.
    const qsizetype end = project + 1 < projects.size() ? projects[project + 1].firstEntry : entries.size();
    // With five entries and projects starting at 0 and 2, project 0 searches 0 to 1 and project 1
    // searches 2 to 4.
    for (qsizetype i = projects.at(project).firstEntry; i < end; ++i) {
        if (serverFileName(entries[i]) == fileName) return &entries[i];
    }
    return nullptr;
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
