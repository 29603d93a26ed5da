/*
 * Derives from a project's record and folder the values its submission sends.
 * ProjectSubmission::Finish calls namesBreakingFileList before anything else leaves the computer,
 * because projectFilesOf builds a ";" separated list. No state is kept here, and the folder is
 * walked anew on each check.
 */
#include "submission_values.h"

#include "new_tribute_rules.h"
#include "project_file_list.h"
#include "tribute_entry.h"

#include "base/date_time.h"

#include <QDirIterator>

namespace vl {

TributeSubmission tributeSubmissionOf(const TTribute_Entry& tribute, const QDateTime& projectStarted,
                                      const QString& requests)
{
    // Date and hour share one number: a fraction of .75 means 18:00, and the hour 18 then selects
    // the visit time entry.
    const QDateTime visit = fromDayCount(tribute.VisitTime);
    TributeSubmission submission;
    submission.name = tribute.Name;
    submission.birthDate = fromDayCount(tribute.BirthDate).date();
    submission.deathDate = fromDayCount(tribute.DeathDate).date();
    submission.visitDate = visit.date();
    submission.visitTimeIndex = visitEntryOfHour(visit.time().hour());
    submission.submitter = tribute.Submitter;
    submission.requests = requests;
    submission.ftpDir = tribute.FtpDir;
    submission.projectStarted = projectStarted;
    return submission;
}

QString projectThemesOf(const QString& themesField)
{
    QString themes;
    // Empty parts are dropped, so "12,,7" gives "12;7;". An empty result makes the submission skip
    // saving themes.
    for (const QString& id : themesField.split(QLatin1Char(','), Qt::SkipEmptyParts)) themes += id + QLatin1Char(';');
    return themes;
}

QString projectFilesOf(const QString& folder)
{
    return relativeFileList(buildProjectFileList(folder), folder);
}

QStringList namesBreakingFileList(const QString& folder)
{
    // Every file the list names: hidden and system ones too, but no walk through a linked folder.
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Cutting by length relies on the folder ending in "/"; otherwise each path would start
        // with a slash.
        const QString relative = it.next().mid(folder.size());
        // The whole relative path is tested, so a ";" in a subfolder's name reports every file
        // below it.
        if (relative.contains(QLatin1Char(';'))) names << relative;
    }
    names.sort();
    return names;
}

QString fileListNamesMessage(const QStringList& names)
{
    QString message = QStringLiteral("These files have a \";\" in their names, which the service's file list "
                                     "cannot carry:\r\n");
    for (const QString& name : names) message += QStringLiteral("    ") + name + QStringLiteral("\r\n");
    return message + QStringLiteral("\r\nRename them in the lists on this page (select a name, then click it or "
                                    "press F2) and press Finish again.");
}

} // namespace vl
