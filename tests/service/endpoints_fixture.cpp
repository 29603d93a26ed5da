/*
 * Prepares a logged-in program against the reference service and supplies the sample data and text
 * forms the endpoint tests compare. SetUp registers the account first, since the user id it yields
 * goes into the session and into the expected fields. Requests then run through a real client,
 * while a status bar callback collects the job texts.
 */
#include "endpoints_fixture.h"

#include "service/http_client.h"
#include "service/submission_routines.h"

#include <QFile>

namespace vl::test {

QString fieldsText(const Fields& fields)
{
    QString text;
    for (const auto& [name, value] : fields) text += name + QLatin1Char('=') + value + QLatin1Char('\n');
    return text;
}

void EndpointsTest::SetUp()
{
    const RefAccount account = sampleAccount("harbor");
    uid = service.addAccount(account);
    t->settings.ServiceBaseUrl = service.baseUrl();
    t->settings.ServiceSiteName = "Vellora Online";
    t->settings.FuneralHomeName = "Harbor Funeral Home";
    t->settings.FuneralHomeContact = "Ann Harbor";
    t->settings.FuneralHomePhone = "555-0100";
    t->settings.FuneralHomeEmail = "office@harbor.test";
    t->session.UserName = account.user;
    t->session.UserPassword = account.password;
    t->session.UserId = static_cast<int>(uid);
    t->session.NotifyAddresses = account.notify;
    t->httpClient = std::make_shared<HttpClient>();
    // Empty texts merely clear the panel; skipping them lets a test compare the list with exactly
    // the jobs announced.
    t->status.changed = [this](StatusBarTexts::Panel panel, const QString& text) {
        if (panel == StatusBarTexts::CurrentJob && !text.isEmpty()) jobTexts.append(text);
    };
}

QString EndpointsTest::expected(const Fields& more) const
{
    // Order matters, as both sides are compared as text: the identity fields come first, then the
    // given ones in the order sent.
    return fieldsText(Fields{{"uid", QString::number(uid)}, {"p", "***"}} + more);
}

// A log that cannot be opened, such as one not yet written, reads as empty.
QString EndpointsTest::activityLog() const
{
    QFile log(env.appDir() + "log.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

TributeSubmission EndpointsTest::sampleTribute()
{
    TributeSubmission tribute;
    tribute.name = "Anna & Bo Lind";
    // Single-digit months and a name with "&" and blanks make padding and escaping visible; the
    // folder name has 2026_2_20, not 2026_02_20.
    tribute.birthDate = QDate(1931, 12, 25);
    tribute.deathDate = QDate(2026, 2, 20);
    tribute.visitDate = QDate(2026, 2, 26);
    tribute.visitTimeIndex = 23;  // "12:00 AM"
    tribute.submitter = "Eva & Co";
    tribute.requests = "Play her song\r\nNo lilies";
    tribute.ftpDir = "Anna_&_Bo_Lind_2026_2_20";
    tribute.projectStarted = QDateTime(QDate(2026, 2, 27), QTime(9, 30, 0, 5));
    return tribute;
}

// On failure the check is recorded with the messages shown, and 0 is returned.
qint64 EndpointsTest::registerProject()
{
    qint64 projectId = 0;
    EXPECT_TRUE(SaveProject_db(*t, sampleTribute(), projectId)) << shownTexts().join("|").toStdString();
    return projectId;
}

} // namespace vl::test
