// Errors no operation handled: the prefilled bug report, the damaged theme picture, and what OK sends
// to the reference service (its bug-report record and the account's "BugReports" folder).

#include "frame/error_capture.h"

#include "support/raw_http_server.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "base/app_context.h"
#include "frame/admin_dialog.h"
#include "frame/bug_report_dialog.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "platform/vl_error.h"
#include "service/session_login.h"
#include "themes/theme_preview_names.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

struct SeenReport {
    QString issue;
    QString description;
    bool captureNoticeShown = false;
};

struct ErrorCaptureTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> main;
    std::function<void(const QString&)> handler;
    std::vector<SeenReport> seen;

    void SetUp() override
    {
        main = std::make_unique<TfMain>(*t, pictures, services.scanner());
        handler = installErrorCapture(*t, *main);
    }
    // Every bug report is recorded as shown; `ok` decides whether OK or Cancel closes it.
    void answerReports(bool ok)
    {
        driveModals(*t, [this, ok](QDialog& dialog) {
            if (dialog.objectName() != "fBugReport") return;
            seen.push_back({dialog.findChild<QLineEdit*>("Edit1")->text(),
                            dialog.findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
                            dialog.findChild<QLabel*>("Label_Capture")->isVisible()});
            dialog.findChild<QAbstractButton*>(ok ? "JvSpeedButton1" : "JvSpeedButton2")->click();
        });
    }
    void showActive()
    {
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    QStringList tempFiles(const QString& pattern) const
    {
        return QDir(env.appDir() + "Temp").entryList({pattern}, QDir::Files);
    }
};

TEST_F(ErrorCaptureTest, TheReportIsPrefilledFromTheErrorAndTheActiveFormAndControl)
{
    const QString message = QString("Access violation at address 0040A1B2 in module Vellora. ").repeated(2).left(80);
    ASSERT_EQ(message.size(), 80);
    answerReports(false);

    // No active form and no focus: the second and third lines stay empty.
    handler(message);
    // The main window active with a named control in focus.
    showActive();
    auto* field = new QLineEdit(main->page(page_names::kStart));
    field->setObjectName("eProbe");
    field->show();
    field->setFocus();
    handler(message);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].issue, message.left(50));
    EXPECT_EQ(seen[0].description, message + "\n\n");
    EXPECT_EQ(seen[1].issue, message.left(50));
    EXPECT_EQ(seen[1].description.toStdString(), (message + "\nIn form : Vellora\nActive Control : eProbe").toStdString());
    // The message was shown and logged each time; Cancel saved nothing.
    EXPECT_EQ(t.dialogs->texts(), QStringList({message, message}));
    QFile log(env.appDir() + "log.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count(message.toUtf8()), 2);
    EXPECT_TRUE(tempFiles("bug_*").isEmpty());
    EXPECT_TRUE(tempFiles("*.jpg").isEmpty()) << "no picture of the screen stays behind a cancelled report";
}

// The activity log cannot be written (log.log is a folder): the handler still shows the error and
// opens the report, says so once on stderr, and raises nothing into the event loop.
TEST_F(ErrorCaptureTest, AnUnwritableLogNeitherEndsTheProgramNorStopsTheReport)
{
    ASSERT_TRUE(QDir().mkpath(env.appDir() + "log.log"));
    answerReports(false);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(handler("First failure"));
    EXPECT_NO_THROW(handler("Second failure"));
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(t.dialogs->texts(), QStringList({"First failure", "Second failure"}));
    EXPECT_EQ(seen.size(), 2u);
    size_t reported = 0;
    for (size_t at = said.find("activity log cannot be written"); at != std::string::npos;
         at = said.find("activity log cannot be written", at + 1))
        ++reported;
    EXPECT_EQ(reported, 1u) << said;
}

// Whatever its send raised, the report closes; the error goes on to the handler as any other.
TEST_F(ErrorCaptureTest, TheReportClosesWhenItsSendFails)
{
    TfBugReport report;
    report.onSend = [](TfBugReport&) { throw VlError(QStringLiteral("Connection lost")); };
    report.show();
    EXPECT_THROW(report.JvSpeedButton1Click(), VlError);
    EXPECT_FALSE(report.isVisible());
    EXPECT_EQ(report.result(), QDialog::Accepted);
}

TEST_F(ErrorCaptureTest, AJpegErrorOnTheThemesTreeDeletesOnlyThePreviewedPicture)
{
    // Stand-ins for the theme parts of the New Tribute page.
    QWidget* newTribute = main->page(page_names::kNewTribute);
    auto* tree = new QTreeWidget(newTribute);
    tree->setObjectName(theme_preview::kTree);
    auto* other = new QLineEdit(newTribute);
    other->setObjectName("eName");
    auto* panel = new QWidget(newTribute);
    panel->setObjectName(theme_preview::kPanel);
    const QString picture = env.root() + "theme_preview.jpg";
    panel->setProperty(theme_preview::kPicturePathProperty, picture);
    answerReports(false);
    showActive();

    const struct {
        const char* message;
        const QString& page;
        QWidget* focus;
        bool deleted;
    } cases[] = {
        {"JPEG error #53", page_names::kNewTribute, tree, true},
        {"jPeG ErRoR: premature end of data", page_names::kNewTribute, tree, true},
        {"Not a JPEG error", page_names::kNewTribute, tree, false},
        {"JPEG error #53", page_names::kNewTribute, other, false},
        {"JPEG error #53", page_names::kScan, tree, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " on " + c.page.toStdString() + " in " + c.focus->objectName().toStdString());
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        main->showPage(c.page);
        c.focus->setFocus();
        handler(c.message);
        EXPECT_EQ(!QFile::exists(picture), c.deleted);
    }
    EXPECT_EQ(seen.size(), std::size(cases)) << "the report opens every time";
}

// The real service and FTP space: OK after an error, and Support Us.
struct BugReportSendTest : ErrorCaptureTest {
    RefServiceFixture service;
    RefAccount rose = sampleAccount("rose");

    void SetUp() override
    {
        ErrorCaptureTest::SetUp();
        service.addAccount(rose);
        t->settings.ServiceBaseUrl = service.baseUrl();
        t->session.UserName = rose.user;
        t->session.UserPassword = rose.password;
        ASSERT_TRUE(LoginToService(*t, false));
        ASSERT_GT(t->session.UserId, 0);
    }
    QStringList bugReportsFolder() const
    {
        return QDir(service.ftpRoot(rose.ftpUser) + "BugReports").entryList(QDir::Files, QDir::Name);
    }
    QString field(const char* name) const
    {
        for (const auto& [key, value] : service.lastRequestFields("upload_bug_report.php"))
            if (key == name) return value;
        return "(none)";
    }
};

TEST_F(BugReportSendTest, OkAfterAnErrorSendsTheReportTextAndTheCapture)
{
    answerReports(true);
    showActive();
    handler("List index out of bounds (3)");

    const QStringList reports = tempFiles("bug_*.txt");
    ASSERT_EQ(reports.size(), 1);
    QFile text(env.appDir() + "Temp/" + reports.first());
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].description.startsWith("List index out of bounds (3)\nIn form : Vellora\n"));
    EXPECT_EQ(text.readAll(), QString(seen[0].description + "\n").replace("\n", "\r\n").toUtf8());
    EXPECT_EQ(field("title"), "List index out of bounds (3)");
    EXPECT_EQ(field("desc_file"), reports.first());

    // The capture goes with the report when the screen could be read, and only then; it does not
    // stay in Temp/.
    const QString capture = field("screenshot_file");
    EXPECT_EQ(capture.isEmpty(), !seen[0].captureNoticeShown);
    QStringList sent = reports;
    if (!capture.isEmpty()) sent << capture;
    sent.sort();
    EXPECT_EQ(bugReportsFolder(), sent);
    EXPECT_TRUE(tempFiles("*.jpg").isEmpty());
    EXPECT_EQ(t.dialogs->texts(), QStringList{"List index out of bounds (3)"});
}

// The service is told only of reports whose files are on the server.
TEST_F(BugReportSendTest, AReportThatCouldNotBeUploadedIsNotAnnounced)
{
    t->session.AccountFtpAddress = QStringLiteral("127.0.0.1:%1").arg(RawHttpServer::closedPort());
    answerReports(true);
    showActive();
    handler("Invalid pointer operation");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(tempFiles("bug_*.txt").size(), 1) << "the report text is kept";
    EXPECT_EQ(service.requestCount("upload_bug_report.php"), 0);
    EXPECT_TRUE(tempFiles("*.jpg").isEmpty());
}

TEST_F(BugReportSendTest, SupportUsSendsOnlyTheTextAndNoServiceNoticeWhenLoggedOut)
{
    driveModals(*t, [](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>("Memo1")->setPlainText("The scan page is slow.\nPlease look.");
        dialog.findChild<QLineEdit*>("Edit1")->setText("Slow scans");
        EXPECT_FALSE(dialog.findChild<QLabel*>("Label_Capture")->isVisible());
        dialog.findChild<QAbstractButton*>("JvSpeedButton1")->click();
    });
    main->settingsDialog()->JvSpeedButton_BugClick();

    EXPECT_EQ(field("title"), "Slow scans");
    EXPECT_EQ(field("screenshot_file"), "");
    const QStringList reports = tempFiles("bug_*.txt");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(bugReportsFolder(), reports);
    QFile sent(service.ftpRoot(rose.ftpUser) + "BugReports/" + reports.first());
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), "The scan page is slow.\r\nPlease look.\r\n");

    // Logged out: the service is not told, the file still travels.
    t->session.UserId = 0;
    t.clock->advanceMs(1);
    main->settingsDialog()->JvSpeedButton_BugClick();
    EXPECT_EQ(service.requestCount("upload_bug_report.php"), 1);
    EXPECT_EQ(bugReportsFolder().size(), 2);
}

} // namespace
