/*
 * Signs a test context in to a running reference service and builds a project, both as files on
 * disk and as the matching record. The constructor fills the settings and signs in with the
 * default account; a test then calls makeProject() and can compare the result with serverFolder().
 * The local and the server path both end in kProjectName, so the two sides stay in step.
 */
#include "submission_fixture.h"

#include "file_digest.h"

#include "base/date_time.h"
#include "projects/project_state.h"
#include "service/http_client.h"

#include <QDir>

namespace vl::test {

SubmissionFixture::SubmissionFixture()
{
    t->settings.ServiceBaseUrl = service.baseUrl();
    t->settings.ServiceSiteName = "Vellora Online";
    t->settings.DefaultFolder = env.root() + "Tributes/";
    t->settings.FuneralHomeName = "Harbor Funeral Home";
    t->settings.FuneralHomeContact = "Ann Harbor";
    t->settings.FuneralHomePhone = "555-0100";
    t->settings.FuneralHomeEmail = "office@harbor.test";
    t->httpClient = std::make_shared<HttpClient>();
    signIn(account);
}

void SubmissionFixture::signIn(const RefAccount& user)
{
    t->session.UserName = user.user;
    t->session.UserPassword = user.password;
    // The account must exist before the session is complete, because the service hands out the uid
    // here.
    t->session.UserId = static_cast<int>(service.addAccount(user));
    t->session.AccountFtpAddress = service.ftpAddress();
    t->session.AccountFtpUser = user.ftpUser;
    t->session.AccountFtpPassword = user.ftpPassword;
    t->session.AccountFtpDir = user.ftpDir;
    t->session.NotifyAddresses = user.notify;
}

void SubmissionFixture::makeProject(ProjectState& state, const QString& themes) const
{
    writeFile(folder + "requests.txt", "Play her song\r\nNo lilies\r\n");
    writeFile(folder + "obit.doc", patternBytes(19456, 1));
    // 716803 bytes: three over 700 KiB, so the size is no multiple of 1024.
    writeFile(folder + "Attached_Photos/mother.jpg", patternBytes(700 * 1024 + 3, 2));
    writeFile(folder + "Attached_Photos/letters/first letter.txt", "Dear Anna");
    writeFile(folder + "Scanned_Photos/scan0001.jpg", patternBytes(400 * 1024, 3));
    // No file is written into this folder, so it has to be made explicitly.
    QDir().mkpath(folder + "Completed_Tribute");

    // The last argument is milliseconds: 09:30:00.005.
    state.ProjectStarted = QDateTime(QDate(2026, 2, 27), QTime(9, 30, 0, 5));
    state.CurrentProjectId = 0;
    TTribute_Entry& tribute = state.CurrentTribute;
    // Clears whatever an earlier project left in a reused `state`.
    tribute = TTribute_Entry();
    tribute.Name = "Anna Lind";
    tribute.BirthDate = toDayCount(QDateTime(QDate(1931, 12, 25), QTime(0, 0)));
    // This date and the name above must match kProjectName, which ends in 2026_2_20.
    tribute.DeathDate = toDayCount(QDateTime(QDate(2026, 2, 20), QTime(0, 0)));
    tribute.Submitter = "Eva Lind";
    tribute.VisitTime = toDayCount(QDateTime(QDate(2026, 2, 26), QTime(14, 0)));
    tribute.Folder = folder;
    tribute.RequestsFile = "requests.txt";
    tribute.Themes = themes;
}

QString SubmissionFixture::serverFolder(const RefAccount& user) const
{
    // ftpRoot() already ends in "/". The account's ftpDir is used as given; the service's default
    // for an empty one is not filled in here.
    return service.ftpRoot(user.ftpUser) + user.ftpDir + "/" + kProjectName + "/";
}

} // namespace vl::test
