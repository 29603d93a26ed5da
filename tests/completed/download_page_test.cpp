/*
 * Drives the Download page inside the real main window and checks what the user, the disk, the
 * shell and the service get to see. A routine opens the page in burn or print mode, Connect loads
 * the project list into the tree, choosing a project's child fills the server list and sets the
 * local folder, and Download fetches the chosen file and reports it. The base fixture builds the
 * window; one derived fixture feeds it hand-written replies, the other a reference service with
 * FTP. Dialog texts and events pile up during a test, so steps that compare whole lists clear them
 * first.
 */
#include "completed/download_page.h"

#include "completed/completed_paths.h"
#include "completed/local_file_list.h"
#include "completed/local_folder_tree.h"

#include "support/completed_project.h"
#include "support/event_records.h"
#include "support/file_digest.h"
#include "support/partial_download.h"
#include "support/qstring_printer.h"
#include "support/raw_http_server.h"
#include "support/refservice_fixture.h"
#include "support/tcp_fault_proxy.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "base/app_context.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/image_button.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "platform/vl_error.h"
#include "service/http_client.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// The main window with the Download page, a logged-in session whose events are recorded, and a
// default folder of its own.
struct DownloadPageTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the order matters: the context
    // needs the environment, and the artwork must be written before the picture store is made on
    // the same folder.
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    // Kept as a member because a member initializer cannot stop the test; SetUp asserts it.
    bool artworkWritten = artwork::writeArtwork(env.appDir());
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    // Built in SetUp, once the settings and session are filled. It stands after the pictures and
    // services it was given, so it is destroyed before them.
    std::unique_ptr<TfMain> window;
    DownloadPage* page = nullptr;
    QList<Event> events;
    const QString tributes = env.root() + "Tributes/";

    void SetUp() override
    {
        ASSERT_TRUE(artworkWritten);
        QDir().mkpath(tributes);
        t->settings.DefaultFolder = tributes;
        t->settings.ServiceSiteName = "Vellora Online";
        t->session.UserName = "harbor";
        t->session.UserPassword = "harbor-pass";
        t->session.UserId = 1;
        t->httpClient = std::make_shared<HttpClient>();
        // Recording begins before the window exists, so the list holds the events from the very
        // start of a test.
        recordDeliveredEvents(*t, events);
        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        page = &installDownloadPage(*t, *window, pictures);
        // Qt reports a widget as visible only when its window is shown, so the isVisible checks on
        // the buttons depend on this.
        window->show();
    }

    const DownloadForm& form() const { return page->form(); }
    // Comes without a trailing slash, while `tributes` has one; hence the "/" added in comparisons
    // with the default folder.
    QString localFolder() const { return form().DirectoryListBox_Download->directory(); }
    QStringList localFiles() const
    {
        QStringList names;
        for (int i = 0; i < form().FileListBox_Download->count(); ++i) names << form().FileListBox_Download->item(i)->text();
        return names;
    }
    QStringList serverNames() const
    {
        QStringList names;
        for (int i = 0; i < form().ListBox_Download->count(); ++i) names << form().ListBox_Download->item(i)->text();
        return names;
    }
    void chooseServerName(const QString& name)
    {
        const QList<QListWidgetItem*> found = form().ListBox_Download->findItems(name, Qt::MatchExactly);
        // Exactly one match is required, as a missing or doubled name would make the choice
        // meaningless. A failure here ends only the helper, and the calling test goes on.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        form().ListBox_Download->setCurrentItem(found.first());
    }
    void chooseChildOfProject(int project)
    {
        QTreeWidgetItem* top = form().tv_Download->topLevelItem(project);
        ASSERT_TRUE(top && top->childCount() == 1);
        // Setting the current item stands in for a click. Qt announces a change only if another
        // item was current before, so choosing the same child twice does not announce it again.
        form().tv_Download->setCurrentItem(top->child(0));
    }
    QString activityLog() const
    {
        QFile log(env.appDir() + "log.log");
        // A log that cannot be opened reads as empty, so a check for a text in it fails instead of
        // stopping the test.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

TEST_F(DownloadPageTest, OpensInBurnOrPrintModeOnlyWithADefaultFolderAndHandsTheChosenFileOn)
{
    // A folder that is set but does not exist counts as not set: the page stays closed and no
    // event is recorded.
    t->settings.DefaultFolder = env.root() + "missing/";
    window->runRoutine(routine_names::kStartBurn);
    EXPECT_EQ(t.dialogs->texts(), QStringList{"Default folder not set!\r\nClick Options Setup!"});
    EXPECT_EQ(window->activePageName(), page_names::kStart);
    EXPECT_TRUE(events.isEmpty());
    t.dialogs->clear();

    t->settings.DefaultFolder = tributes;
    window->runRoutine(routine_names::kStartBurn);
    EXPECT_EQ(window->activePageName(), page_names::kDownload);
    EXPECT_EQ(localFolder() + "/", tributes);
    EXPECT_TRUE(form().btn_5_Burn2->isVisible());
    EXPECT_FALSE(form().btn_5_Print2->isVisible());
    // The two buttons share one centred place, of which the mode shows one. With a panel 200 wide
    // and a button 80 wide, x would be (200 - 80) / 2 = 60.
    for (const ImageButton* button : {form().btn_5_Burn2, form().btn_5_Print2})
        EXPECT_EQ(button->x(), (form().Panel_LocalButtons->width() - button->width()) / 2);
    // The default folder is still empty, so no file is selected and the click ends in a message.
    page->Burn2Click();
    EXPECT_EQ(t.dialogs->texts(), QStringList{"Select Source File for Burning!"});
    window->runRoutine(routine_names::kDownloadClose);
    EXPECT_EQ(window->activePageName(), page_names::kStart);

    // A file in the folder is selected as the folder opens; Burn and Print hand it on.
    const QString file = tributes + "Tribute DVD.iso";
    writeFile(file, "image");
    const QString burner = env.root() + "My Burner/burn";
    writeFile(burner, "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(burner, QFile::ReadOwner | QFile::ExeOwner));
    t->settings.BurnerApp = burner;
    // Opening the page again reads the folder afresh, which brings in the file written while the
    // page was closed.
    window->runRoutine(routine_names::kStartBurn);
    EXPECT_EQ(form().FileListBox_Download->selectedFile(), file);
    page->Burn2Click();
    // The recording shell notes the program and its arguments, so the script itself is not what is
    // tested here.
    EXPECT_EQ(shell.started, QStringList{burner});
    EXPECT_EQ(shell.arguments, QStringList{file});
    // A setting that names no program starts nothing and says so.
    t->settings.BurnerApp = "/opt/Gone/burn";
    page->Burn2Click();
    // Still the single earlier start: the failed setting added nothing to the list.
    EXPECT_EQ(shell.started, QStringList{burner});
    EXPECT_EQ(t.dialogs->texts().last(), "The burner program \"/opt/Gone/burn\" was not found. Choose it in Options.");
    window->runRoutine(routine_names::kDownloadClose);

    window->runRoutine(routine_names::kStartPrint);
    EXPECT_FALSE(form().btn_5_Burn2->isVisible());
    EXPECT_TRUE(form().btn_5_Print2->isVisible());
    page->Print2Click();
    // Printing hands the file to the shell to be opened, not to a program named in the settings.
    EXPECT_EQ(shell.opened, QStringList{file});
    form().FileListBox_Download->clearSelection();
    page->Print2Click();
    EXPECT_EQ(t.dialogs->texts().last(), "Select Source File for Printing!");
    window->runRoutine(routine_names::kDownloadClose);

    // The started events follow the clicks, not their success. Three burn clicks give three
    // BurnStarted although one program was started, and two print clicks give two PrintStarted
    // although one file was opened. The refused opening at the top leaves no event at all.
    EXPECT_EQ(events, (QList<Event>{Event::BurnChosen, Event::BurnStarted, Event::CompletedClosedBurn,
                                    Event::BurnChosen, Event::BurnStarted, Event::BurnStarted, Event::CompletedClosedBurn,
                                    Event::PrintChosen, Event::PrintStarted, Event::PrintStarted,
                                    Event::CompletedClosedPrint}));
}

TEST_F(DownloadPageTest, DeletingTheCurrentFolderMovesToItsParentAndNeverTakesTheDefaultFolder)
{
    const QString completed = tributes + "Ann_2024_5_1/Completed_Tribute";
    writeFile(completed + "/a.iso", "a");
    window->runRoutine(routine_names::kStartBurn);
    form().DirectoryListBox_Download->setDirectory(completed);
    EXPECT_EQ(localFiles(), QStringList{"a.iso"});

    // The popup handler is called directly, as the opening menu would do, because it decides
    // whether the menu item is enabled.
    page->Popup_DeleteFolderPopup();
    EXPECT_TRUE(form().DeleteFolder1->isEnabled());
    // The answer has to be set before the trigger, since the question is asked and answered while
    // the trigger runs.
    t.dialogs->answerYesNo(true);
    form().DeleteFolder1->trigger();
    EXPECT_EQ(t.dialogs->texts(),
              QStringList{"Are you sure you want to delete the folder \"" + completed + "\" and all its contents?"});
    EXPECT_FALSE(QFileInfo::exists(completed));
    // Only the completed folder is gone. Its parent remains and becomes the current folder, so the
    // list does not point at a folder that no longer exists.
    EXPECT_EQ(localFolder(), tributes + "Ann_2024_5_1");

    // The default folder itself is refused before any question.
    t.dialogs->clear();
    form().DirectoryListBox_Download->setDirectory(tributes);
    page->DeleteFolder1Click();
    // One text in the list means that no question was asked. The expected words come from the same
    // rule the page uses, so this checks that the page shows them, not how they are worded.
    EXPECT_EQ(t.dialogs->texts(), QStringList{folderDeletionRefusal(tributes, tributes)});
    EXPECT_TRUE(QFileInfo::exists(tributes + "Ann_2024_5_1"));
}

TEST_F(DownloadPageTest, DeletingAFileAsksByNameAndAVanishedFileOnlyRefreshesTheList)
{
    writeFile(tributes + "a.jpg", "a");
    writeFile(tributes + "b.jpg", "b");
    window->runRoutine(routine_names::kStartBurn);
    ASSERT_EQ(localFiles(), (QStringList{"a.jpg", "b.jpg"}));

    // A right-button press selects the file the menu will act on.
    LocalFileList& files = *form().FileListBox_Download;
    // Row 1 is "b.jpg", so the press has to change the selection to pass. The event goes to the
    // viewport because item rectangles are measured in its coordinates.
    QTest::mousePress(files.viewport(), Qt::RightButton, {}, files.visualItemRect(files.item(1)).center());
    EXPECT_EQ(files.selectedFile(), tributes + "b.jpg");
    page->popup_DeletePopup();
    EXPECT_TRUE(form().N_Delete_File->isEnabled());
    t.dialogs->answerYesNo(true);
    form().N_Delete_File->trigger();
    EXPECT_EQ(t.dialogs->texts(), QStringList{"Are you sure you want to delete the file \"b.jpg\" ?"});
    EXPECT_EQ(localFiles(), QStringList{"a.jpg"});

    t.dialogs->clear();
    files.setCurrentRow(0);
    // The file is removed behind the page's back, so the list still shows it when the delete
    // command runs.
    ASSERT_TRUE(QFile::remove(tributes + "a.jpg"));
    page->N_Delete_FileClick();
    // Neither a question nor an error appears: with the file already gone, only the list has to
    // catch up.
    EXPECT_TRUE(t.dialogs->texts().isEmpty());
    EXPECT_TRUE(localFiles().isEmpty());
    page->popup_DeletePopup();
    EXPECT_FALSE(form().N_Delete_File->isEnabled());
}

// Replies the reference service never gives, from a server that answers what it is told.
struct MalformedListTest : DownloadPageTest {
    RawHttpServer raw;

    void SetUp() override
    {
        DownloadPageTest::SetUp();
        t->settings.ServiceBaseUrl = raw.url("/");
        window->runRoutine(routine_names::kStartBurn);
        // Opening the page records BurnChosen; clearing it leaves the tests with their own events
        // only.
        events.clear();
    }
    // Queues one reply, so it has to be called before the Connect that will fetch it. The list
    // follows two leading lines, "success" and "1", which the line numbers in error messages do
    // not count.
    void answer(const QStringList& groupLines)
    {
        const QByteArray body = ("success\r\n1\r\n" + groupLines.join("\r\n") + "\r\n").toUtf8();
        raw.queueReply(RawHttpServer::reply(200, "OK", body));
    }
    // The folder goes into both the folder line and the file path at the end, so a bad folder name
    // is wrong in the same way in both.
    static QStringList group(const QString& serverFolder = "Ann_2024_5_1")
    {
        return {"7", "1", serverFolder, "Ruth", "20240516101500000", "Ann Lee", "", "", "70", "1", "0",
                serverFolder + "/Completed_Tribute/Tribute_DVD.iso"};
    }
};

TEST_F(MalformedListTest, AListThatDoesNotReadWholeIsRefusedAndLogged)
{
    QStringList letterInNumber = group() + group();
    letterInNumber[12 + 8] = "7O";
    const struct {
        const char* name;
        QStringList lines;
        const char* error;
    } cases[] = {
        {"thirteen lines", group() + QStringList{"8"}, "Project list of 13 lines is not made of groups of 12"},
        {"a letter in a number line", letterInNumber, "Project list line 21 is not a number: \"7O\""},
    };
    for (const auto& c : cases) {
        t.dialogs->clear();
        events.clear();
        answer(c.lines);
        page->ConnectClick();
        EXPECT_EQ(t.dialogs->texts(),
                  QStringList{QString("The list of completed projects could not be read:\r\n") + c.error}) << c.name;
        EXPECT_TRUE(activityLog().contains(c.error)) << c.name;
        // Each of the two lists begins with a whole, valid group, yet nothing of it is kept: a
        // list is taken entirely or not at all.
        EXPECT_EQ(form().tv_Download->topLevelItemCount(), 0) << c.name;
        EXPECT_TRUE(page->tree().entries.isEmpty()) << c.name;
        // An unreadable list is recorded with the same event as an empty one.
        EXPECT_EQ(events, QList<Event>{Event::ProjectListEmpty}) << c.name;
    }
}

TEST_F(MalformedListTest, AServerFolderThatWouldLeaveTheDefaultFolderIsRefused)
{
    answer(group("../escape"));
    page->ConnectClick();
    // The list itself is accepted and the project appears in the tree. The folder name is judged
    // only when its entry is chosen, and then neither the server list nor the local folder
    // changes.
    ASSERT_EQ(form().tv_Download->topLevelItemCount(), 1);
    chooseChildOfProject(0);
    EXPECT_EQ(t.dialogs->texts(), QStringList{unsafeServerNameMessage("../escape")});
    EXPECT_TRUE(serverNames().isEmpty());
    EXPECT_EQ(localFolder() + "/", tributes);
}

// The reference service with a logged-in account whose projects the service has produced.
struct ServedDownloadTest : DownloadPageTest {
    RefServiceFixture service;
    RefAccount account = sampleAccount("harbor");

    void SetUp() override
    {
        // The base fixture goes first because it fills the session with a made-up user, whose id
        // and password the lines below replace. The window already exists by then, so these tests
        // rely on the page reading settings and session when it acts.
        DownloadPageTest::SetUp();
        t->session.UserId = static_cast<int>(service.addAccount(account));
        t->session.UserPassword = account.password;
        t->settings.ServiceBaseUrl = service.baseUrl();
        t->session.AccountFtpAddress = service.ftpAddress();
        t->session.AccountFtpUser = account.ftpUser;
        t->session.AccountFtpPassword = account.ftpPassword;
        t->session.AccountFtpDir = account.ftpDir;
    }
    qint64 completedProject(const QString& name, const QString& ftpDir)
    {
        return registerCompletedProject(*t, service, account.user, name, ftpDir);
    }
    // The path of the file on the service's own disk, so that a test can compare, replace or add
    // files without going through FTP.
    QString serverFile(const QString& ftpDir, const QString& name) const
    {
        return service.ftpRoot(account.ftpUser) + account.ftpDir + "/" + ftpDir + "/Completed_Tribute/" + name;
    }
    QString received(const QString& script) const
    {
        QStringList fields;
        for (const auto& [name, value] : service.lastRequestFields(script)) fields << name + "=" + value;
        return fields.join("&");
    }
};

TEST_F(ServedDownloadTest, TwoFilesOfOneProjectMakeOneEntryAndEachDownloadReportsItsOwnFile)
{
    const qint64 projectId = completedProject("Ann Lee", "Ann_Lee_2024_5_1");
    const QString localCompleted = tributes + "Ann_Lee_2024_5_1/Completed_Tribute";
    // The local folder has to exist beforehand for the page to move into it when the project's
    // child is chosen.
    QDir().mkpath(localCompleted);
    window->runRoutine(routine_names::kStartBurn);
    page->ConnectClick();

    ASSERT_EQ(form().tv_Download->topLevelItemCount(), 1);
    const QTreeWidgetItem* project = form().tv_Download->topLevelItem(0);
    EXPECT_EQ(project->text(0), "Ann Lee");
    EXPECT_EQ(project->child(0)->text(0), "Completed_Tribute");
    EXPECT_EQ(project->data(0, Qt::UserRole + 1).toInt(), 0) << "files still wait: the new-folder picture";
    EXPECT_EQ(form().tv_Download->currentItem(), project);
    EXPECT_TRUE(serverNames().isEmpty()) << "nothing is listed while the tree is loaded";
    const TProject_Data first = page->tree().entries.first();
    // Two entries under a single tree project: the files are grouped by project id, and the page
    // later needs the entry of the chosen file, not just the first one.
    ASSERT_EQ(page->tree().entries.size(), 2);
    ASSERT_EQ(first.IsVideo, 1);

    chooseChildOfProject(0);
    EXPECT_EQ(serverNames(), (QStringList{"Case_Cover.jpg", "Tribute_DVD.iso"}));
    EXPECT_EQ(localFolder(), localCompleted);

    // The artwork is the project's second file: the report names it, not the project's first.
    chooseServerName("Case_Cover.jpg");
    page->DownloadClick();
    EXPECT_EQ(t.dialogs->texts(), QStringList{"Job done!\r\nFile saved as " + localCompleted + "/Case_Cover.jpg"});
    EXPECT_EQ(fileSha256(localCompleted + "/Case_Cover.jpg"), fileSha256(serverFile("Ann_Lee_2024_5_1", "Case_Cover.jpg")));
    const TProject_Data cover = page->tree().entries.last();
    ASSERT_EQ(serverFileName(cover), "Case_Cover.jpg");
    EXPECT_EQ(received("save_project_download.php"),
              QString("uid=%1&p=***&project_id=%2&file_id=%3&is_video=0&is_casecover=1")
                  .arg(t->session.UserId).arg(projectId).arg(cover.FileId));
    EXPECT_TRUE(localFiles().contains("Case_Cover.jpg"));
    EXPECT_EQ(service.show(account.user).count(" waiting\n"), 1) << "the DVD file still waits";

    // A file the service does not list for the project is fetched but reported under no other id.
    writeFile(serverFile("Ann_Lee_2024_5_1", "Notes.txt"), "notes");
    // The server list was read before this file was written, so the name is put in by hand.
    form().ListBox_Download->addItem("Notes.txt");
    chooseServerName("Notes.txt");
    t.dialogs->clear();
    page->DownloadClick();
    EXPECT_EQ(t.dialogs->texts(), QStringList{"Job done!\r\nFile saved as " + localCompleted + "/Notes.txt"});
    // The count stays at one, the report for the cover: the second download succeeded without
    // sending any.
    EXPECT_EQ(service.requestCount("save_project_download.php"), 1);
    EXPECT_TRUE(activityLog().contains("No download report for \"Notes.txt\": the service lists no such file of the project \"Ann Lee\""))
        << activityLog().toStdString();
    // The fixture sets none of these transfer values; they are what the page has put in place for
    // its downloads.
    EXPECT_EQ(t->transfer.FTPConnectTries, 5u);
    EXPECT_EQ(t->transfer.FTPReconnectWaits, 5u);
    EXPECT_TRUE(t->transfer.FTPResumeAll);
    EXPECT_EQ(t->transfer.FTPRetryDelay, 3000u);
    // The DVD events are recorded for whatever file is fetched, here a picture and a text file.
    EXPECT_EQ(events, (QList<Event>{Event::BurnChosen, Event::ProjectListLoaded, Event::DvdDownloadStarted,
                                    Event::DvdDownloaded, Event::DvdDownloadStarted, Event::DvdDownloaded}));

    // The project's own entry lists its folder without the working folders.
    form().tv_Download->setCurrentItem(form().tv_Download->topLevelItem(0));
    EXPECT_TRUE(serverNames().isEmpty());
}

// Only a partial file of this same server file is continued, without asking; the first bytes of the
// file under its own name, or a partial file of an earlier production, start over from zero.
TEST_F(ServedDownloadTest, ARepeatedDownloadResumesOnlyAPartialFileOfTheSameServerFile)
{
    completedProject("Bo Lind", "Bo_Lind_2024_5_1");
    const QString server = serverFile("Bo_Lind_2024_5_1", "Tribute_DVD.iso");
    // The same size and seed give the same bytes again, so `start` below is truly the first 100000
    // bytes of this file.
    writeFile(server, patternBytes(3 * 1024 * 1024, 12));
    const QString local = tributes + "Bo_Lind_2024_5_1/Completed_Tribute/Tribute_DVD.iso";
    const QByteArray start = patternBytes(3 * 1024 * 1024, 12).left(100000);
    // Taken after the file was rewritten, because its size and time are what a partial file is
    // matched against.
    const RemoteFileFacts facts = serverFacts(server);
    // The leftover bytes are correct in all three cases, so the final hash alone could not show
    // whether they were reused. The third case differs only in the noted facts: 5000 bytes shorter
    // and an hour older.
    const struct {
        const char* name;
        std::function<void()> leave;
        bool resumes;
    } cases[] = {
        {"partial file of this file", [&] { writePartialDownload(local, start, facts); }, true},
        {"the first bytes under the file's own name", [&] { writeFile(local, start); }, false},
        {"partial file of an earlier production",
         [&] { writePartialDownload(local, start, {facts.size - 5000, facts.modified - 3600}); }, false},
    };
    window->runRoutine(routine_names::kStartPrint);
    page->ConnectClick();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the finished file of the round before, which would otherwise lie beside the
        // leftover prepared next.
        QFile::remove(local);
        c.leave();
        chooseChildOfProject(0);
        chooseServerName("Tribute_DVD.iso");
        // A new proxy for each round, so that its command list holds that round's download only.
        TcpFaultProxy proxy(static_cast<quint16>(service.ftpPort()));
        t->session.AccountFtpAddress = proxy.host();
        t.dialogs->clear();
        page->DownloadClick();

        EXPECT_EQ(t.dialogs->texts(), QStringList{"Job done!\r\nFile saved as " + local});
        // A resumed download asks the server to continue at exactly the length of the leftover,
        // 100000; one that starts over must not send that command.
        EXPECT_EQ(proxy.commands().contains("REST 100000"), c.resumes) << proxy.commands().join(" | ").toStdString();
        EXPECT_EQ(fileSha256(local), fileSha256(server));
        EXPECT_EQ(localFiles(), (QStringList{"Tribute_DVD.iso"})) << "no partial file is offered";
    }
}

TEST_F(ServedDownloadTest, AListedNameThatWouldLeaveTheLocalFolderIsNotDownloaded)
{
    completedProject("Cy Dale", "Cy_Dale_2024_5_1");
    window->runRoutine(routine_names::kStartBurn);
    page->ConnectClick();
    chooseChildOfProject(0);
    // As the project has no local folder yet, the page stays in the default folder.
    EXPECT_EQ(localFolder() + "/", tributes) << "without a local Completed_Tribute folder yet";
    form().ListBox_Download->addItem("../outside.iso");
    chooseServerName("../outside.iso");
    page->DownloadClick();
    EXPECT_EQ(t.dialogs->texts(), QStringList{unsafeServerNameMessage("../outside.iso")});
    EXPECT_FALSE(QFileInfo::exists(tributes + "outside.iso"));
    // The refusal comes before the download begins, so there is no DvdDownloadStarted.
    EXPECT_EQ(events, (QList<Event>{Event::BurnChosen, Event::ProjectListLoaded}));

    // With nothing chosen on the server there is nothing to fetch.
    t.dialogs->clear();
    // In Qt this removes the selection but leaves the current item, so the page has to go by the
    // selection to notice that nothing is chosen.
    form().ListBox_Download->clearSelection();
    page->DownloadClick();
    EXPECT_EQ(t.dialogs->texts(), QStringList{"Select Source File on the Server!"});
}

} // namespace
