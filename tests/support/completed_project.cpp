/*
 * Builds a tribute with fixed dates and submitter, stores it through SaveProject_db, and has the
 * reference service complete the project. Registration comes first because the service is told
 * which project to complete by the id that the save hands back through its last parameter.
 */
#include "completed_project.h"

#include "refservice_fixture.h"

#include "service/submission_routines.h"
#include "service/tribute_submission.h"

#include <stdexcept>

namespace vl::test {

qint64 registerCompletedProject(AppContext& ctx, RefServiceFixture& service, const QString& user,
                                const QString& name, const QString& ftpDir)
{
    TributeSubmission tribute;
    tribute.name = name;
    tribute.birthDate = QDate(1938, 3, 2);
    tribute.deathDate = QDate(2024, 5, 1);
    tribute.visitDate = QDate(2024, 5, 6);
    tribute.submitter = QStringLiteral("Ruth");
    tribute.ftpDir = ftpDir;
    tribute.projectStarted = QDateTime(QDate(2024, 5, 2), QTime(9, 0));
    qint64 id = 0;
    if (!SaveProject_db(ctx, tribute, id))
        throw std::runtime_error("the project " + name.toStdString() + " could not be registered");
    service.complete(user, id);
    return id;
}

} // namespace vl::test
