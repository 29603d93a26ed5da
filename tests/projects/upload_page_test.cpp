// The way onto the Upload page and Finish, driven through the main window against the reference
// service: its scripts over real HTTP and the account's FTP space over real FTP.
#include "projects/upload_page.h"

#include "projects/agree_dialog.h"

#include "support/event_records.h"
#include "support/file_digest.h"
#include "support/submission_fixture.h"
#include "support/tcp_fault_proxy.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "projects/new_tribute_page.h"
#include "projects/project_file_view.h"
#include "projects/project_state.h"
#include "projects/tribute_pages.h"
#include "service/mail_text.h"
#include "service/tribute_submission.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// The marker keeps a file that cannot be opened distinct from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds the main window with its tribute pages on top of SubmissionFixture, which supplies the
// service, the context and the project folder. The members depend on their order: the base is
// ready before any of them, the artwork is written before the picture store opens, and the window,
// declared after services and pictures, is destroyed before them.
struct UploadPageTest : ::testing::Test, SubmissionFixture {
    RecordingShell& shell = recordShell(*t);
    // Kept as a result because a constructor cannot stop a test; SetUp asserts it.
    bool artworkWritten = artwork::writeArtwork(env.appDir());
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> window;
    TributePages* pages = nullptr;
    UploadPage* upload = nullptr;
    QList<Event> events;
    // How the agreement dialog is answered: its button of that name is clicked (none: closed).
    QString agreementButton = "btn_Agree";
    // Counts over the whole test and is not reset by finish(), so a second accepted Finish brings
    // it to 2.
    int agreementDialogs = 0;
    QString agreementPage;

    void SetUp() override
    {
        ASSERT_TRUE(artworkWritten);
        recordDeliveredEvents(*t, events);
        // The agreement is a modal dialog, which would hold up Finish until somebody answers it,
        // so a handler is installed before any test can press Finish.
        driveModals(
            *t,
            [this](QDialog& dialog) {
                // The text is copied while the dialog is open, so that tests can look at it after
                // the dialog has gone.
                if (auto* browser = dialog.findChild<QTextBrowser*>("WebBrowser1")) agreementPage = browser->toPlainText();
                if (auto* button = dialog.findChild<QAbstractButton*>(agreementButton)) button->click();
            },
            &agreementDialogs);

        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        pages = &installTributePages(*t, *window);
        upload = &installUploadPage(*t, *window);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keyboard input and focus need an active window. A failure here keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The standard project has two themes; a test that needs others calls makeProject again
        // before it enters the Upload page.
        makeProject("12,7");
    }

    // Anna Lind's project, the requests box as the New Tribute page leaves it, and the scan page showing.
    void makeProject(const QString& themes)
    {
        SubmissionFixture::makeProject(pages->state(), themes);
        pages->newTribute().form().memoRequests->setPlainText("Play her song\nNo lilies");
        window->showPage(page_names::kScan);
    }

    // Goes from the scan page to the Upload page as Next does. A null string means the prompt is
    // cancelled, which is not the same as answering with an empty text. The answer has to be
    // queued first, because the prompt comes up while the routine runs.
    void enterUploadPage(const QString& emails)
    {
        if (emails.isNull())
            t.dialogs->answerCancel();
        else
            t.dialogs->answerText(emails);
        ASSERT_TRUE(window->runRoutine(routine_names::kScanNext));
        ASSERT_EQ(window->activePageName(), page_names::kUpload);
    }

    // Presses Finish by calling its handler, which returns the outcome. Earlier messages and
    // events are dropped first, so the checks afterwards see this press alone. Tests queue their
    // yes or no answers before calling this, so clear() has to leave queued answers in place.
    FinishOutcome finish()
    {
        t.dialogs->clear();
        events.clear();
        return upload->FinishClick();
    }

    QString serverFolder() const { return SubmissionFixture::serverFolder(account); }
    // The value from the latest request to that script. The marker tells a field that was not sent
    // from one sent empty.
    QString field(const QString& script, const QString& name) const
    {
        for (const auto& [key, value] : service.lastRequestFields(script))
            if (key == name) return value;
        return "<none>";
    }
    QStringList memoLines() const { return upload->Memo_UplLog->toPlainText().split('\n', Qt::SkipEmptyParts); }
    QStringList agreementRecordLines() const
    {
        // Each line ends with CR LF, so the split yields one empty string after the last line: two
        // lines give three parts.
        return QString::fromUtf8(readFile(folder + "ClientAgreement.txt")).split("\r\n");
    }
    int requests(const char* script) const { return service.requestCount(script); }
    QAbstractButton* button(const char* name) const { return window->findChild<QAbstractButton*>(name); }
};

// A click as the window system hands it over, at the middle of `control`.
void clickThroughWindowSystem(QWidget* control)
{
    // Handing the click to the native window with mapped coordinates lets Qt choose the receiver,
    // so whatever blocks input for the window takes effect. A click sent straight to the widget
    // would skip that step.
    QWidget* top = control->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, control->mapTo(top, control->rect().center()));
}

// Runs `action` once, from the event loop, as soon as `ready` holds; polled while a wait runs.
struct WhenReady {
    QTimer timer;
    bool done = false;
    WhenReady(std::function<bool()> ready, std::function<void()> action)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, ready = std::move(ready), action = std::move(action)] {
            if (done || !ready()) return;
            // Set before the action runs, because the action may process events itself and the
            // timer could then fire a second time.
            done = true;
            action();
        });
        timer.start(50);
    }
};

TEST_F(UploadPageTest, NextAsksForTheContactAddressesAndShowsTheProjectFolderInThreeLists)
{
    enterUploadPage("family@lind.test, eva@lind.test");

    ASSERT_EQ(t.dialogs->shown().size(), 1u);
    EXPECT_EQ(t.dialogs->shown()[0].kind, "inputText");
    EXPECT_EQ(t.dialogs->shown()[0].text, "Email address\nPlease enter the email address(s) you wish to be contacted "
                                          "at regarding this tribute.\r\nSeparate multiple email addresses with a , "
                                          "symbol.");
    EXPECT_EQ(upload->ContactEmails, "family@lind.test, eva@lind.test");
    // enterUploadPage does not clear the events, so they accumulate from here to the check after
    // Back.
    EXPECT_EQ(events, QList<Event>{Event::ScanNext});

    // The project folder's files without its folders; the photo folders with their subfolders.
    const auto shownNames = [](ProjectFileView* list) {
        QStringList names;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            names << list->model()->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    const QStringList projectFiles{"obit.doc", "requests.txt"};
    // The file system model reads folders in the background, so the names are polled for and not
    // expected at once.
    QTRY_COMPARE(shownNames(upload->FileListBox_MainDir), projectFiles);
    const QStringList attached{"letters", "mother.jpg"};
    QTRY_COMPARE(shownNames(upload->FileListBox_Attached), attached);
    QTRY_COMPARE(shownNames(upload->FileListBox_Scanned), QStringList{"scan0001.jpg"});
    for (const auto& [list, height] : {std::pair{upload->FileListBox_MainDir, 68}, {upload->FileListBox_Scanned, 101},
                                       {upload->FileListBox_Attached, 101}})
        EXPECT_EQ(list->size(), QSize(672, height)) << list->objectName().toStdString();
    EXPECT_EQ(upload->Memo_UplLog->size(), QSize(672, 83));

    // Back to the scan page; the prompt comes again on the next way in, and a missing project folder
    // keeps the scan page showing.
    ASSERT_TRUE(window->runRoutine(routine_names::kUploadBack));
    EXPECT_EQ(window->activePageName(), page_names::kScan);
    EXPECT_EQ(events, (QList<Event>{Event::ScanNext, Event::UploadBack}));
    // Removes a folder the page needs. The prompt still comes first and its answer is kept,
    // although the page change then fails. The routine is called directly because enterUploadPage
    // would insist on arriving.
    QDir(folder + "Scanned_Photos").removeRecursively();
    t.dialogs->answerText("other@lind.test");
    window->runRoutine(routine_names::kScanNext);
    EXPECT_EQ(window->activePageName(), page_names::kScan);
    EXPECT_EQ(upload->ContactEmails, "other@lind.test");
}

TEST_F(UploadPageTest, FinishUploadsTheFolderIntactThroughAFaultAndRegistersProjectFilesAndThemes)
{
    // The first file's data connection is cut: the engine stores that file again.
    TcpFaultProxy proxy(quint16(service.ftpPort()));
    proxy.cutData("STOR", 0, 1);
    // Sends the upload through the proxy; it has to be set before Finish opens its FTP connection.
    t->session.AccountFtpAddress = proxy.host();
    enterUploadPage("family@lind.test");

    ASSERT_EQ(finish(), FinishOutcome::Done) << t.dialogs->texts().join(" | ").toStdString();

    EXPECT_EQ(t.dialogs->texts(), QStringList{"    Job done!    "});
    EXPECT_EQ(window->activePageName(), page_names::kStart);
    EXPECT_EQ(events, (QList<Event>{Event::AgreementAccepted, Event::UploadStarted, Event::UploadSucceeded,
                                    Event::UploadFinished}));
    // The log box shows the mail before the upload, which is the order in which Finish works.
    EXPECT_EQ(memoLines(), (QStringList{"sending mail...", "uploading..."}));
    EXPECT_EQ(agreementDialogs, 1);
    EXPECT_TRUE(agreementPage.contains("Tribute Production Agreement")) << agreementPage.toStdString();

    // The record travelled with the project: every file on the server byte for byte.
    const QStringList record = agreementRecordLines();
    // Stops the test here if the record is too short, since the lines below index into it.
    ASSERT_GE(record.size(), 4);
    EXPECT_EQ(record[0], "Accepted client agreement for project \"Anna Lind\".");
    EXPECT_TRUE(record[1].startsWith("Accepted ") && record[1].endsWith(".")) << record[1].toStdString();
    EXPECT_EQ(record[2], "TRIBUTE PRODUCTION AGREEMENT");
    // Both trees include ClientAgreement.txt, so the record must have been written before the
    // upload began.
    EXPECT_EQ(treeDigest(serverFolder()), treeDigest(folder));
    EXPECT_EQ(proxy.commands().filter(QRegularExpression("^STOR ")).size(), 7);  // six files, one of them twice

    // The mail, the project and its files and themes as the service has them.
    TributeSubmission tribute;
    tribute.name = "Anna Lind";
    tribute.birthDate = QDate(1931, 12, 25);
    tribute.deathDate = QDate(2026, 2, 20);
    tribute.visitDate = QDate(2026, 2, 26);
    tribute.visitTimeIndex = 13;  // "2:00 PM"
    tribute.submitter = "Eva Lind";
    tribute.requests = "Play her song\nNo lilies";
    EXPECT_EQ(field("send_mail4.php", "from"), "family@lind.test");
    EXPECT_EQ(field("send_mail4.php", "mail_content"), summaryMailText(tribute, t->settings, QLocale::system()));
    EXPECT_EQ(field("save_project2.php", "ftp_dir"), kProjectName);
    // The stamp is year, month, day, hour, minute, second and three digits of milliseconds run
    // together, so it ends here in 09, 30, 00 and 005.
    EXPECT_EQ(field("save_project2.php", "date_started"), "20260227093000005");
    // Entry 13 of the visit hours stands for hour 14, which appears after the day in the stamp.
    EXPECT_EQ(field("save_project2.php", "visit_date"), "20260226140000000");
    // The line break between the two requests travels as "_._", which keeps the comment on one
    // line.
    EXPECT_EQ(field("save_project2.php", "user_comment"), "Play her song_._No lilies");
    const QString shown = service.show(account.user);
    EXPECT_TRUE(shown.contains("themes: 12;7;")) << shown.toStdString();
    // Read from the disk because the length of the record depends on how the acceptance time is
    // written.
    const qint64 recordSize = QFileInfo(folder + "ClientAgreement.txt").size();
    // Each line is type digit, size and path, with the size no longer padded. requests.txt has 26
    // bytes: 13 and 9 characters plus two line ends of two bytes.
    for (const QString& line : {QString("1 19456 obit.doc"), QString("1 %1 ClientAgreement.txt").arg(recordSize),
                                QString("6 26 requests.txt"), QString("2 716803 Attached_Photos/mother.jpg"),
                                QString("7 9 Attached_Photos/letters/first letter.txt"),
                                QString("3 409600 Scanned_Photos/scan0001.jpg")})
        EXPECT_TRUE(shown.contains("      " + line + "\n")) << line.toStdString() << "\n" << shown.toStdString();
    EXPECT_TRUE(shown.contains("files: 6\n")) << shown.toStdString();
    EXPECT_EQ(upload->submission().ProjectThemes, "12;7;");
}

TEST_F(UploadPageTest, ARefusedAgreementWritesAndSendsNothing)
{
    enterUploadPage("family@lind.test");
    // Both ways of refusing run on the same page, so the first refusal must leave it ready for
    // another press.
    for (const QString button : {"btn_Disagree", ""}) {  // "I Disagree", or the dialog closed
        agreementButton = button;
        EXPECT_EQ(finish(), FinishOutcome::AgreementRefused);
        EXPECT_EQ(t.dialogs->texts(), QStringList{"You must agree to continue!"});
        EXPECT_EQ(window->activePageName(), page_names::kUpload);
    }
    // The refusal has to come before every lasting step: no record on disk, no request, not even
    // for the agreement text, and no folder on the server.
    EXPECT_FALSE(QFileInfo::exists(folder + "ClientAgreement.txt"));
    for (const char* script : {"ClientAgreement.php", "send_mail4.php", "save_project2.php"})
        EXPECT_EQ(requests(script), 0) << script;
    EXPECT_FALSE(QFileInfo::exists(serverFolder()));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(UploadPageTest, AnUnreachableAgreementTextLeavesTheTwoAcceptanceLinesAndNoThemesSendNoThemeRequest)
{
    // Replaces the project from SetUp by one without themes; this has to happen before the page is
    // entered.
    makeProject("");
    service.setFault("ClientAgreement.php", "http500");
    enterUploadPage("family@lind.test");

    ASSERT_EQ(finish(), FinishOutcome::Done) << t.dialogs->texts().join(" | ").toStdString();

    ASSERT_EQ(t.dialogs->texts().size(), 2);
    // The failed fetch is reported to the user but does not stop Finish, which goes on with a
    // shorter record.
    EXPECT_TRUE(t.dialogs->texts()[0].startsWith(kConnectionFailurePrefix)) << t.dialogs->texts()[0].toStdString();
    EXPECT_EQ(t.dialogs->texts()[1], "    Job done!    ");
    const QStringList record = agreementRecordLines();
    EXPECT_EQ(record.size(), 3) << record.join("|").toStdString();  // two lines, each ended by CR LF
    EXPECT_EQ(fileSha256(serverFolder() + "ClientAgreement.txt"), fileSha256(folder + "ClientAgreement.txt"));
    EXPECT_EQ(requests("save_project_files2.php"), 1);
    // With no themes chosen the request is left out, not sent with an empty value.
    EXPECT_EQ(requests("save_project_themes2.php"), 0);
    EXPECT_EQ(upload->submission().ProjectThemes, "");
}

TEST_F(UploadPageTest, AStoppedRegistrationIsFinishedByTheNextFinishWithoutRegisteringTheProjectTwice)
{
    enterUploadPage("family@lind.test");
    service.setFault("save_project_files2.php", "notsuccess");
    // The answers are used in order. Yes leads to the second call and No ends the registration,
    // which accounts for two requests and two retry questions below.
    t.dialogs->answerYesNo(true);  // Yes repeats the call, which fails again
    t.dialogs->answerYesNo(false);

    ASSERT_EQ(finish(), FinishOutcome::RegistrationStopped);
    EXPECT_EQ(requests("save_project2.php"), 1);
    EXPECT_EQ(requests("save_project_files2.php"), 2);
    EXPECT_EQ(requests("save_project_themes2.php"), 0);
    EXPECT_EQ(t.dialogs->texts().count(kRetry), 2);
    EXPECT_EQ(window->activePageName(), page_names::kUpload);
    // The project itself was registered before the files failed. Its id stays in the shared state,
    // where the next Finish finds it.
    const qint64 projectId = pages->state().CurrentProjectId;
    EXPECT_GE(projectId, 1);

    // Pressed again with the service mended: agreement, mail and upload again (a photograph added
    // meanwhile goes up), the same project, now with its files and themes.
    service.setFault("save_project_files2.php", "");
    writeFile(folder + "Attached_Photos/added.jpg", patternBytes(1000, 9));
    t.clock->set(QDateTime(QDate(2026, 2, 28), QTime(14, 0)));
    ASSERT_EQ(finish(), FinishOutcome::Done) << t.dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(agreementDialogs, 2);
    EXPECT_EQ(requests("send_mail4.php"), 2);
    // Still one: the second Finish reuses the stored id and resumes with the files, while
    // agreement, mail and upload are done again.
    EXPECT_EQ(requests("save_project2.php"), 1);
    EXPECT_EQ(pages->state().CurrentProjectId, projectId);
    EXPECT_EQ(field("save_project_files2.php", "project_id"), QString::number(projectId));
    EXPECT_EQ(field("save_project_themes2.php", "themes"), "12;7;");
    // Holds only if files already on the server from the first press are brought up to date and
    // the added photograph has gone up.
    EXPECT_EQ(treeDigest(serverFolder()), treeDigest(folder));
    const QString shown = service.show(account.user);
    EXPECT_TRUE(shown.contains("projects: 1\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Attached_Photos/added.jpg")) << shown.toStdString();

    // Another project entered since (Back to the New Tribute page, another name) is its own project.
    pages->state().CurrentTribute.Folder = env.root() + "Tributes/Anna_Lindqvist_2026_2_20/";
    writeFile(pages->state().CurrentTribute.Folder + "requests.txt", "");
    ASSERT_EQ(finish(), FinishOutcome::Done) << t.dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(requests("save_project2.php"), 2);
    EXPECT_NE(pages->state().CurrentProjectId, projectId);
}

TEST_F(UploadPageTest, AFailedUploadRegistersNothingAndACancelledPromptSendsTheFuneralHomeAddress)
{
    // A link to a removed file: its size cannot be read, so the job stops before sending anything.
    ASSERT_TRUE(QFile::link(env.root() + "removed.jpg", folder + "Attached_Photos/gone.jpg"));
    // A null string cancels the prompt; the address of the funeral home then takes the place of
    // the missing answer.
    enterUploadPage(QString());
    EXPECT_EQ(upload->ContactEmails, "office@harbor.test");

    ASSERT_EQ(finish(), FinishOutcome::UploadFailed);
    // The unreadable file is named first, then come the abort and the result of the whole upload.
    // No question is asked on the way.
    EXPECT_EQ(t.dialogs->texts(), (QStringList{"File \"" + folder + "Attached_Photos/gone.jpg\" can not be accessed!",
                                               "Operation aborted", "Upload failed!"}));
    EXPECT_EQ(events, (QList<Event>{Event::AgreementAccepted, Event::UploadStarted, Event::UploadFailed}));
    EXPECT_EQ(window->activePageName(), page_names::kUpload);
    // The mail goes out before the upload, so it has been sent even though the upload failed.
    EXPECT_EQ(field("send_mail4.php", "from"), "office@harbor.test");
    EXPECT_EQ(field("send_mail4.php", "replyto"), "office@harbor.test");
    for (const char* script : {"save_project2.php", "save_project_files2.php", "save_project_themes2.php"})
        EXPECT_EQ(requests(script), 0) << script;
    // Zero means that no project has been registered, so a later Finish would start a new one.
    EXPECT_EQ(pages->state().CurrentProjectId, 0);
}

TEST_F(UploadPageTest, ANameTheFileListCannotCarryIsNamedAndRenamedInPlaceBeforeFinishGoesOn)
{
    // The semicolon would end the entry early in the file list sent to the service.
    writeFile(folder + "Attached_Photos/Mom;Dad.jpg", "jpeg");
    enterUploadPage("family@lind.test");

    EXPECT_EQ(finish(), FinishOutcome::NamesRefused);
    ASSERT_EQ(t.dialogs->texts().size(), 1);
    EXPECT_TRUE(t.dialogs->texts()[0].contains("\r\n    Attached_Photos/Mom;Dad.jpg\r\n")) << t.dialogs->texts()[0].toStdString();
    // The names are checked before anything else in Finish: no agreement has been shown and no
    // text fetched.
    EXPECT_EQ(agreementDialogs, 0);
    EXPECT_EQ(requests("ClientAgreement.php"), 0);

    // Renamed in the list as a user does it: select, F2, type, Enter.
    ProjectFileView& list = *upload->FileListBox_Attached;
    QModelIndex item;
    // The model fills in the background, so the index is fetched anew on each poll until it is
    // valid and all three entries are listed.
    QTRY_VERIFY((item = list.fileModel().index(folder + "Attached_Photos/Mom;Dad.jpg")).isValid() &&
                list.model()->rowCount(list.rootIndex()) == 3);
    list.setFocus();
    list.setCurrentIndex(item);
    QTest::keyClick(&list, Qt::Key_F2);
    // F2 opens an editor inside the list, which takes the focus. Were the focus still on the list,
    // the keys below would not reach an editor.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &list);
    // Selects the whole name, so that typing replaces the extension as well.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Mom and Dad.jpg");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(QFileInfo::exists(folder + "Attached_Photos/Mom and Dad.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder + "Attached_Photos/Mom;Dad.jpg"));

    // The page need not be entered again: Finish reads the folder afresh and finds the new name.
    EXPECT_EQ(finish(), FinishOutcome::Done) << t.dialogs->texts().join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(serverFolder() + "Attached_Photos/Mom and Dad.jpg"));
}

TEST_F(UploadPageTest, TheAgreementDialogOpensOnlyWebLinksInTheDesktopsBrowser)
{
    // Built directly and not run as a modal dialog, so the test can load pages and follow links
    // itself.
    TfAgreeDialog dialog(*t, window.get());
    EXPECT_EQ(dialog.size(), QSize(672, 393));
    EXPECT_EQ(dialog.windowTitle(), "");
    for (const char* name : {"btn_Agree", "btn_Disagree"}) {
        auto* button = dialog.findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->size(), QSize(75, 25)) << name;
        EXPECT_TRUE(button->font().bold()) << name;
    }

    dialog.load(QUrl(service.baseUrl() + "ClientAgreement.htm"));
    EXPECT_TRUE(dialog.browser().toPlainText().contains("Tribute Production Agreement"));
    for (const char* link : {"https://maker.test/terms", "terms.htm", "mailto:help@maker.test", "file:///etc/passwd",
                             "javascript:alert(1)"})
        emit dialog.browser().anchorClicked(QUrl(link));
    // Web and mail links reach the shell, and the relative one is resolved against the page that
    // was loaded. The file and script links are dropped without a trace in the list.
    EXPECT_EQ(shell.opened, (QStringList{"https://maker.test/terms", service.baseUrl() + "terms.htm",
                                         "mailto:help@maker.test"}));

    // A page that cannot be fetched says so in place of the agreement.
    dialog.load(QUrl(service.baseUrl() + "NoSuchPage.htm"));
    EXPECT_TRUE(dialog.browser().toPlainText().startsWith("The client agreement could not be loaded from "))
        << dialog.browser().toPlainText().toStdString();
}

// While the project's registration waits for the service, the window takes no clicks: a second
// Finish and Back do nothing, and the registration lands as if nobody had clicked.
TEST_F(UploadPageTest, FinishAndBackWhileARegistrationWaitsDoNothing)
{
    enterUploadPage("family@lind.test");
    service.setFault("save_project2.php", "delay:1500");
    // Created before Finish because the clicks must happen inside it, from the event loop that
    // runs while the delayed answer is awaited.
    WhenReady clicks([this] { return requests("save_project2.php") > 0; }, [this] {
        // The second Finish goes through the window system, as a real click would, while Back is
        // sent straight to its button, so both ways in are tried.
        clickThroughWindowSystem(button("btn_4_Finish"));
        QTest::mouseClick(button("btn_4_Back"), Qt::LeftButton);
    });

    ASSERT_EQ(finish(), FinishOutcome::Done) << t.dialogs->texts().join(" | ").toStdString();

    // Without this check the test would also pass if the clicks had never been made.
    EXPECT_TRUE(clicks.done);
    EXPECT_EQ(agreementDialogs, 1);
    EXPECT_EQ(events, (QList<Event>{Event::AgreementAccepted, Event::UploadStarted, Event::UploadSucceeded,
                                    Event::UploadFinished}));
    // One request for each script proves that the second Finish started no second run.
    for (const char* script : {"send_mail4.php", "save_project2.php", "save_project_files2.php", "save_project_themes2.php"})
        EXPECT_EQ(requests(script), 1) << script;
    EXPECT_EQ(t.dialogs->texts(), QStringList{"    Job done!    "});
    EXPECT_EQ(window->activePageName(), page_names::kStart);
    EXPECT_EQ(field("save_project_files2.php", "project_id"), QString::number(pages->state().CurrentProjectId));
    const QString shown = service.show(account.user);
    EXPECT_TRUE(shown.contains("projects: 1\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("files: 6\n")) << shown.toStdString();
}

// The transfer window's own Abort still ends an upload that waits on a stalled server.
TEST_F(UploadPageTest, AbortStillEndsAnUploadThatWaits)
{
    TcpFaultProxy proxy(quint16(service.ftpPort()));
    proxy.stallData("STOR", 0, -1);
    t->session.AccountFtpAddress = proxy.host();
    enterUploadPage("family@lind.test");
    // Finds the transfer window among the visible top-level windows. The cast gives both returns
    // the same type, which the lambda needs.
    const auto transferWindow = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "fFTPUpload" && top->isVisible()) return top;
        return static_cast<QWidget*>(nullptr);
    };
    // Waits for a STOR command as well as for the window, so that Abort meets a transfer under way
    // and not one still connecting. The lambdas refer to the proxy and the search above, which
    // therefore have to outlive this object.
    WhenReady abort(
        [&] { return transferWindow() && !proxy.commands().filter(QRegularExpression("^STOR ")).isEmpty(); },
        [&] { clickThroughWindowSystem(transferWindow()->findChild<QAbstractButton*>("Button1")); });

    ASSERT_EQ(finish(), FinishOutcome::UploadFailed);

    EXPECT_TRUE(abort.done);
    // An abort by the user leads straight to the failure message, and no project is registered.
    EXPECT_EQ(t.dialogs->texts(), (QStringList{"Operation aborted", "Upload failed!"}));
    EXPECT_EQ(requests("save_project2.php"), 0);
}

// Closing the main window still ends a registration that waits: the program does not wait for the
// service's answer.
TEST_F(UploadPageTest, ClosingTheWindowStillEndsARegistrationThatWaits)
{
    enterUploadPage("family@lind.test");
    service.setFault("save_project2.php", "delay:60000");
    // Closes the native window, as the desktop would, while Finish is still on the call stack
    // waiting for the service.
    WhenReady close([this] { return requests("save_project2.php") > 0; },
                          [this] { window->windowHandle()->close(); });
    // The interrupted call counts as a failed one, so the retry question may come up; No lets
    // Finish return.
    t.dialogs->answerYesNo(false);
    QElapsedTimer running;
    running.start();

    EXPECT_EQ(finish(), FinishOutcome::RegistrationStopped);

    EXPECT_TRUE(close.done);
    // Half of the delay set above, so staying below it shows that the close ended the wait.
    EXPECT_LT(running.elapsed(), 30000) << "ended by the close, not by the service's answer";
    EXPECT_FALSE(window->isVisible());
}

} // namespace
