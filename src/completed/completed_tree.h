#pragma once

#include "projects/project_data.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

// One project of the Download page's tree: a top-level entry with the child "Completed_Tribute".
struct CompletedProject {
    QString Title;
    qsizetype firstEntry = 0;  // the project's first group in the reply: its ids go into the download report
};

// The completed files of the account and the projects they make. Consecutive groups with the same
// ProjectId belong to one project; a group whose id differs from the previous one (the first is
// compared with 0) starts the next project.
struct CompletedTree {
    QList<TProject_Data> entries;
    QList<CompletedProject> projects;

    const TProject_Data& firstEntryOf(qsizetype project) const { return entries.at(projects.at(project).firstEntry); }
    // The project's group whose server path names `fileName`: what a download of that file reports.
    // Null when the service lists no such file for the project.
    const TProject_Data* entryOfFile(qsizetype project, const QString& fileName) const;
};

// The tree of get_user_projects2.php's lines. Throws VlError when the lines do not make whole groups
// of twelve or a number line is not a number: a half-read list would point entries at wrong ids.
CompletedTree completedTreeFromLines(const QStringList& lines);

// The pictures of ImageList_Download: yellow folders for a project with new files, grey otherwise.
enum class TreeImage : int { NewFolder = 0, NewFolderSelected = 1, Folder = 2, FolderSelected = 3 };
TreeImage treeImageOf(const TProject_Data& firstEntry, bool selected);

// Where a tree entry leads: the server folder below the account's FTP folder, and the local folder
// below the default folder that holds the project's completed files.
struct TreeEntryPlace {
    QString serverPath;      // "/" separated
    QString localSubfolder;  // "/" separated, relative
};
// The project's own entry (`child` false) or its "Completed_Tribute" child.
TreeEntryPlace treeEntryPlace(const TProject_Data& firstEntry, bool child);

} // namespace vl
