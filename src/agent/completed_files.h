#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace vl {

// One completed file the service offers for download: a waiting file (groups of 7 reply lines, with
// the project's name) or any downloadable file (groups of 6, without it).
struct CompletedFile {
    qint64 projectId = 0;
    qint64 fileId = 0;
    int isVideo = 0;  // 1: the DVD burn file
    int isCaseCover = 0;
    QString projectName;   // waiting files only
    QString serverFolder;  // "/" separators, relative to the account's folder
    QString fileName;
};

struct CompletedFiles {
    QVector<CompletedFile> files;
    QStringList refused;  // one log line per group that was not taken
};

// Reads the reply lines in groups of 7 (waiting files) or 6 (downloadable files). A number that is not
// a number, or a folder or file name that would leave the default folder, refuses its group; lines
// that do not fill a last group refuse the whole reply, since the groups before them may be shifted
// too. Nothing refused is ever downloaded.
CompletedFiles waitingFilesOf(const QStringList& lines);
CompletedFiles downloadableFilesOf(const QStringList& lines);

// Where the file goes: the default folder, the server folder and the file name, by the Download page's
// rules; nothing when there is no default folder or the path would leave it.
std::optional<QString> localPathOf(const QString& defaultFolder, const QString& serverFolder, const QString& fileName);

} // namespace vl
