#pragma once

#include "service/tribute_submission.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vl {

struct TTribute_Entry;

// What a submission sends about a project, taken from its record, the moment New Tribute started it
// and the messages and requests box (`requests`, lines separated by line breaks).
TributeSubmission tributeSubmissionOf(const TTribute_Entry& tribute, const QDateTime& projectStarted,
                                      const QString& requests);

// The chosen themes as the service takes them: every id of the record's "," separated Themes field,
// in order, followed by ";" ("12,7" gives "12;7;"). Empty when no theme was chosen.
QString projectThemesOf(const QString& themesField);

// The project file list of `folder` (ending in "/") as the service takes it: paths relative to the
// folder with "/" separators.
QString projectFilesOf(const QString& folder);

// The files below `folder` whose path inside it holds a ";", which ends an entry of the file list:
// the service would read such a name as the end of one entry and the start of a broken one. Paths
// relative to the folder, sorted.
QStringList namesBreakingFileList(const QString& folder);
// The message that names those files and tells how to go on.
QString fileListNamesMessage(const QStringList& names);

} // namespace vl
