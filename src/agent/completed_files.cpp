/*
 * Turns the service's flat reply lines into file records by cutting them into groups of fixed size
 * and checking each group before it is taken. Both public readers share one path and differ only
 * in the group size and in whether a project name stands between the numbers and the folder. A
 * group that fails its checks becomes a log line, and the groups after it are still read.
 */
#include "completed_files.h"

#include "completed/completed_paths.h"

namespace vl {

namespace {

std::optional<qint64> numberOf(const QString& line)
{
    bool ok = false;
    const qint64 value = line.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A group's lines: the four numbers, then (waiting files only) the project name, the folder, the name.
std::optional<CompletedFile> fileOf(const QStringList& group, bool withName)
{
    CompletedFile file;
    const auto projectId = numberOf(group[0]), fileId = numberOf(group[1]);
    const auto isVideo = numberOf(group[2]), isCaseCover = numberOf(group[3]);
    if (!projectId || !fileId || !isVideo || !isCaseCover) return std::nullopt;
    file.projectId = *projectId;
    file.fileId = *fileId;
    file.isVideo = int(*isVideo);
    file.isCaseCover = int(*isCaseCover);
    qsizetype next = 4;
    if (withName) file.projectName = group[next++];
    file.serverFolder = group[next++];
    file.fileName = group[next];
    // Only the form of the folder and name is tested here, so "/" serves as the default folder and
    // the resulting path is dropped.
    if (!localPathOf(QStringLiteral("/"), file.serverFolder, file.fileName)) return std::nullopt;
    return file;
}

CompletedFiles filesOf(const QStringList& lines, qsizetype groupSize, bool withName)
{
    CompletedFiles result;
    // Fifteen lines in groups of 7 leave one over, so no file is taken at all; an empty reply
    // passes and gives an empty result.
    if (lines.size() % groupSize != 0) {
        result.refused << QStringLiteral("Completed files refused: %1 lines do not make groups of %2")
                              .arg(lines.size())
                              .arg(groupSize);
        return result;
    }
    for (qsizetype first = 0; first < lines.size(); first += groupSize) {
        const QStringList group = lines.mid(first, groupSize);
        if (const auto file = fileOf(group, withName))
            result.files << *file;
        else
            result.refused << QStringLiteral("Completed file refused: ") + group.join(QLatin1Char(';'));
    }
    return result;
}

} // namespace

CompletedFiles waitingFilesOf(const QStringList& lines)
{
    return filesOf(lines, 7, true);
}

CompletedFiles downloadableFilesOf(const QStringList& lines)
{
    return filesOf(lines, 6, false);
}

std::optional<QString> localPathOf(const QString& defaultFolder, const QString& serverFolder, const QString& fileName)
{
    const std::optional<QString> folder = localSubfolderPath(defaultFolder, serverFolder);
    return folder ? localFilePath(*folder, fileName) : std::nullopt;
}

} // namespace vl
