/*
 * Drives the page for a new tribute inside a real main window, from opening it through Next to the
 * scan page and back. Each test fills in the form as a user would, with file choices and messages
 * handled by a recording dialog object, then runs the button routines by name. The results are
 * read from the disk, the shared project state, the catalogue file and the recorded events.
 * Attachments first go to a working folder, and Next moves them into the project's folder; many
 * checks follow that move, including when it fails halfway.
 */
#include "projects/new_tribute_page.h"

#include "support/event_records.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "document_icon_painter.h"
#include "base/app_context.h"
#include "base/date_time.h"
#include "gui/main_pages.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/picture_store.h"
#include "imaging/scan_page.h"
#include "imaging/thumb_strip.h"
#include "platform/vl_error.h"
#include "projects/project_state.h"
#include "projects/tribute_catalogue.h"
#include "projects/tribute_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

using namespace vl;
using namespace vl::test;

namespace {

// The marker text sets an absent file apart from an empty one, which matters where an empty
// requests.txt is expected.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed assertion leaves this helper alone: the test is marked as failed, but its caller
// carries on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Sorting is case-sensitive, so capitals come first and "Scanned_Photos" stands before
// "requests.txt". A missing folder gives an empty list too.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Members are built in the order written and destroyed in reverse. The context needs env, the
// picture store needs the artwork on disk, and the window uses the pictures and services, so it
// comes after them and goes before them.
struct NewTributePageTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
    RecordingShell& shell = recordShell(*t);
    // A member initialiser cannot assert, so the outcome is kept here for SetUp to check.
    bool artworkWritten = artwork::writeArtwork(env.appDir()) && artwork::writeDocumentIcon(env.appDir());
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> window;
    TributePages* pages = nullptr;
    QList<Event> events;
    const QString tributes = env.root() + "Tributes/";
    const QString inbox = env.root() + "inbox/";

    void SetUp() override
    {
        ASSERT_TRUE(artworkWritten);
        QDir().mkpath(tributes);
        t->settings.DefaultFolder = tributes;
        t->settings.StartMaximized = false;
        // Recording starts before the window exists, so nothing sent while it is being built is
        // missed.
        recordDeliveredEvents(*t, events);
        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        pages = &installTributePages(*t, *window);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Widgets report keyboard focus only in an active window, and several tests check
        // hasFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    NewTributePage& page() { return pages->newTribute(); }
    ProjectState& state() { return pages->state(); }
    const NewTributeForm& form() { return page().form(); }
    ThumbStrip& strip() { return *form().ScrollBox_Thumb_Attaches; }

    void openPage()
    {
        ASSERT_TRUE(window->runRoutine("btn_1_NewTributeClick"));
        ASSERT_EQ(window->activePageName(), page_names::kNewTribute);
    }
    // As the user types it: every letter is a change of the name.
    void typeName(const QString& name)
    {
        form().eName->setFocus();
        QTest::keyClicks(form().eName->lineEdit(), name);
    }
    QString inboxFile(const QString& name, const QByteArray& data)
    {
        writeFile(inbox + name, data);
        return inbox + name;
    }
    void addFiles(const QStringList& files)
    {
        // The answer has to be waiting before the page asks for files.
        t.dialogs->answerFiles(files);
        page().addFilesAndPhotos();
    }
    void chooseObituary(const QString& file)
    {
        t.dialogs->answerText(file);
        page().chooseObituary();
    }
    // Fills the page for Mary Ann Lee, died 1 January 2010, visit 3 January at midnight.
    void enterMaryAnnLee()
    {
        openPage();
        // The name has to come before the attachments: each change of it starts an empty working
        // folder, which would drop files added earlier.
        typeName("Mary Ann Lee");
        form().eBirthDate->setDate(QDate(1931, 5, 17));
        form().eDeathDate->setDate(QDate(2010, 1, 1));
        form().eFamilyName->setText("Ruth Lee");
        form().eVisitDate->setDate(QDate(2010, 1, 3));
        form().eVisitTime->setCurrentText("12:00 AM");
        chooseObituary(inboxFile("Lee Obituary.doc", "obituary"));
        addFiles({inboxFile("mother.jpg", "jpeg bytes"), inboxFile("notes.txt", "notes")});
        form().memoRequests->setPlainText("Play her hymn\nNo lilies");
    }
    // The catalogue is a run of records of equal size, so the file size gives their number. A
    // missing file has size 0 and counts as no entries.
    int catalogueEntries() { return int(QFileInfo(catalogueFilePath(*t)).size() / kTributeEntrySize); }
};

TEST_F(NewTributePageTest, OpensEmptyWithTodaysDatesAndTheSortedCatalogueNames)
{
    // A leap day is the awkward case for the birth date, which is offered sixty years back: 1964
    // has a 29 February as well.
    t.clock->set(QDateTime(QDate(2024, 2, 29), QTime(9, 30)));
    // Added in reverse order, and with a small "a" that a plain character comparison would put
    // after "Z". The expected list therefore needs sorting that ignores case.
    for (const char* name : {"Zoe Park", "adam West"}) {
        TTribute_Entry entry;
        entry.Name = name;
        entry.Folder = tributes + name + "/";
        appendTributeEntry(*t, entry);
    }
    // Leftovers from an earlier project, which opening the page has to reset.
    state().CurrentProjectId = 42;
    state().TempAttachDir = "/stale/";

    openPage();

    EXPECT_EQ(form().eName->currentText(), "");
    ASSERT_EQ(form().eName->count(), 2);
    EXPECT_EQ(form().eName->itemText(0), "adam West");
    EXPECT_EQ(form().eName->itemText(1), "Zoe Park");
    EXPECT_EQ(form().eBirthDate->date(), QDate(1964, 2, 29));
    EXPECT_EQ(form().eDeathDate->date(), QDate(2024, 2, 29));
    EXPECT_EQ(form().eVisitDate->date(), QDate(2024, 2, 29));
    // The visit is offered at noon, although the clock stands at 9:30.
    EXPECT_EQ(form().eVisitTime->currentText(), "12:00 PM");
    EXPECT_EQ(strip().tileCount(), 0);
    EXPECT_EQ(state().ProjectStarted, t.clock->now());
    EXPECT_EQ(state().CurrentProjectId, 0);
    EXPECT_EQ(state().TempAttachDir, "");
    EXPECT_TRUE(form().eName->hasFocus());
    EXPECT_EQ(events, QList<Event>({Event::NewTributeChosen}));
}

TEST_F(NewTributePageTest, WithoutTheDefaultFolderTheStartPageStays)
{
    // A folder that was never set and one that is no longer there get the same message.
    for (const QString& folder : {QString(), env.root() + "missing/"}) {
        t->settings.DefaultFolder = folder;
        window->runRoutine("btn_1_NewTributeClick");
        EXPECT_EQ(t.dialogs->texts(), QStringList({"Default folder not set!\r\nClick Options Setup!"}));
        EXPECT_EQ(window->activePageName(), page_names::kStart);
        // Texts add up in the recorder, and the next round expects exactly one.
        t.dialogs->clear();
    }
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(NewTributePageTest, NextRefusesBadNamesAndWritesNothing)
{
    // The forbidden character stands at the start, in the middle or at the end of the name, and
    // the message has to quote the one found.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "Select Name!"},
        {"Ann \"Nan\" Lee", "Invalid Character (\") in the Name!"},
        {"Ann/Lee", "Invalid Character (/) in the Name!"},
        {"..\\Lee", "Invalid Character (\\) in the Name!"},
        {"Ann*", "Invalid Character (*) in the Name!"},
        {"Ann?", "Invalid Character (?) in the Name!"},
        {"<Ann", "Invalid Character (<) in the Name!"},
        {"Ann>", "Invalid Character (>) in the Name!"},
        {"Ann|Lee", "Invalid Character (|) in the Name!"},
    };
    openPage();
    for (const auto& c : cases) {
        form().eName->setEditText(c.name);
        // Focus is moved away first, so the check below shows that Next brought it back to the
        // name.
        form().memoRequests->setFocus();
        window->runRoutine("btn_2_NextClick");
        EXPECT_EQ(t.dialogs->texts(), QStringList({c.message})) << c.name;
        EXPECT_TRUE(form().eName->hasFocus()) << c.name;
        EXPECT_EQ(window->activePageName(), page_names::kNewTribute);
        t.dialogs->clear();
    }
    EXPECT_EQ(entriesOf(tributes), QStringList());
    EXPECT_FALSE(QFileInfo::exists(catalogueFilePath(*t)));

    // A colon passes the checks; the folder cannot be made for Windows peers.
    form().eName->setEditText("Ann: Lee");
    // This failure leaves the routine as an exception and not as a message box, unlike the refused
    // names above.
    try {
        window->runRoutine("btn_2_NextClick");
        ADD_FAILURE() << "Next went on";
    } catch (const VlError& e) {
        EXPECT_EQ(e.message(), "Create directory failed");
    }
    EXPECT_TRUE(t.dialogs->texts().isEmpty());
    EXPECT_EQ(entriesOf(tributes), QStringList());
    EXPECT_FALSE(QFileInfo::exists(catalogueFilePath(*t)));
    // Opening the page has already recorded an event, so the check looks for this one instead of
    // an empty list.
    EXPECT_FALSE(events.contains(Event::NewTributeNext));
}

TEST_F(NewTributePageTest, NextSavesTheProjectAndOpensTheScanPage)
{
    enterMaryAnnLee();
    // The folder name is the name with underscores for spaces, followed by the date of death
    // without leading zeros: 1 January 2010 becomes 2010_1_1.
    const QString folder = tributes + "Mary_Ann_Lee_2010_1_1/";
    QDir().mkpath(folder + "Scanned_Photos");
    // A real picture is needed, as the scan page cannot be prepared over a file it fails to read.
    // With scan0001.jpg present, the next scan gets number 2.
    QImage scan(8, 8, QImage::Format_RGB32);
    scan.fill(Qt::gray);
    ASSERT_TRUE(scan.save(folder + "Scanned_Photos/scan0001.jpg", "JPG"));
    window->runRoutine("btn_2_NextClick");

    EXPECT_EQ(entriesOf(folder), QStringList({"Attached_Photos", "Completed_Tribute", "Lee Obituary.doc",
                                               "Scanned_Photos", "requests.txt"}));
    // Each line of the requests is stored with a CR LF ending, the last one included.
    EXPECT_EQ(readFile(folder + "requests.txt"), "Play her hymn\r\nNo lilies\r\n");
    EXPECT_EQ(readFile(folder + "Lee Obituary.doc"), "obituary");
    EXPECT_EQ(entriesOf(folder + "Attached_Photos"), QStringList({"mother.jpg", "notes.txt"}));
    EXPECT_EQ(readFile(folder + "Attached_Photos/mother.jpg"), "jpeg bytes");
    EXPECT_FALSE(QFileInfo::exists(env.appDir() + "Temp/temp_attaches"));
    EXPECT_EQ(readFile(inbox + "mother.jpg"), "jpeg bytes");  // the user's own files stay

    const TTribute_Entry& tribute = state().CurrentTribute;
    EXPECT_EQ(tribute.Name, "Mary Ann Lee");
    EXPECT_EQ(fromDayCount(tribute.BirthDate), QDateTime(QDate(1931, 5, 17), QTime(0, 0)));
    EXPECT_EQ(fromDayCount(tribute.DeathDate), QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
    // "12:00 AM" has to become hour 0; read as hour 12 it would put the visit at noon.
    EXPECT_EQ(fromDayCount(tribute.VisitTime), QDateTime(QDate(2010, 1, 3), QTime(0, 0)));
    EXPECT_EQ(tribute.Submitter, "Ruth Lee");
    EXPECT_EQ(tribute.Folder, folder);
    EXPECT_EQ(tribute.RequestsFile, "requests.txt");
    EXPECT_EQ(tribute.Themes, "");
    EXPECT_EQ(catalogueEntries(), 1);
    ASSERT_TRUE(findTributeEntry(*t, "Mary Ann Lee"));
    EXPECT_EQ(findTributeEntry(*t, "Mary Ann Lee")->Folder, folder);

    EXPECT_EQ(window->activePageName(), page_names::kScan);
    EXPECT_EQ(pages->scanPage().NextScanNumber, 2);
    EXPECT_EQ(state().TempAttachDir, "");
    EXPECT_EQ(state().TempAttachOwner, "");
    // Two files chosen in one dialog make one PhotosChosen event, and NewTributeNext comes last.
    EXPECT_EQ(events, QList<Event>({Event::NewTributeChosen, Event::ObituaryChosen, Event::PhotosChosen,
                                    Event::NewTributeNext}));
}

// Lowers this process's file-size limit, as a nearly full disk would stop a copy; a write past it
// fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // This has to come before the limit is lowered, because SIGXFSZ ends the process by
        // default.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        // Only the soft limit changes. The hard one stays, so the destructor can raise the soft
        // limit again without special rights.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit goes back up before the signal regains its old handler, so no write can meet
        // the low limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(NewTributePageTest, AWorkingFileThatCannotBeCopiedIsKeptAndSoIsTheProjectsOlderCopy)
{
    enterMaryAnnLee();
    const QString attached = tributes + "Mary_Ann_Lee_2010_1_1/Attached_Photos/";
    // An older file of the same name already in the project, which a failed copy must leave as it
    // was.
    writeFile(attached + "album.jpg", "older copy");
    // 102400 bytes, which is more than the 65536 allowed below, while the other attachments are a
    // few bytes each and fit.
    const QByteArray album(100 * 1024, 'a');
    addFiles({inboxFile("album.jpg", album)});
    QFile::remove(inbox + "album.jpg");  // the working copy is the user's only one now
    const QString working = state().TempAttachDir;
    events.clear();
    t.dialogs->clear();
    {
        // The limit holds for every file this process writes, so it is confined to the one press
        // of Next.
        const FileSizeLimit limit(64 * 1024);
        window->runRoutine("btn_2_NextClick");
    }

    ASSERT_EQ(t.dialogs->shown().size(), 1u);
    EXPECT_EQ(t.dialogs->shown().front().kind, "error");
    // The line breaks on both sides mean that the file is listed on a line of its own.
    EXPECT_TRUE(t.dialogs->shown().front().text.contains("\r\nalbum.jpg\r\n")) << t.dialogs->shown().front().text.toStdString();
    EXPECT_EQ(window->activePageName(), page_names::kNewTribute);
    EXPECT_EQ(state().TempAttachDir, working);
    // The files that fitted have left the working folder, so a second Next has just the album to
    // move.
    EXPECT_EQ(entriesOf(working), QStringList{"album.jpg"}) << "the copied files moved, the other stayed";
    EXPECT_EQ(readFile(working + "album.jpg"), album);
    EXPECT_EQ(entriesOf(attached), QStringList({"album.jpg", "mother.jpg", "notes.txt"})) << "no half copy left";
    EXPECT_EQ(readFile(attached + "album.jpg"), "older copy");
    EXPECT_EQ(strip().tileCount(), 1);
    // The attachments are moved before the catalogue is written, so a failure there leaves no
    // entry for a half-saved project.
    EXPECT_EQ(catalogueEntries(), 0);
    EXPECT_EQ(events, QList<Event>());

    // With room again, Next moves the rest and goes on.
    window->runRoutine("btn_2_NextClick");
    // Now the working copy does replace the older one, since the whole file could be written.
    EXPECT_EQ(readFile(attached + "album.jpg"), album);
    EXPECT_FALSE(QFileInfo::exists(env.appDir() + "Temp/temp_attaches"));
    EXPECT_EQ(window->activePageName(), page_names::kScan);
    EXPECT_EQ(catalogueEntries(), 1);
}

TEST_F(NewTributePageTest, AScanPageThatCannotBePreparedLeavesTheUserOnThePage)
{
    enterMaryAnnLee();
    // The name fits a scan but the content is no picture, which makes preparing the scan page fail
    // after the save.
    writeFile(tributes + "Mary_Ann_Lee_2010_1_1/Scanned_Photos/scan0001.jpg", "not a picture");
    window->runRoutine("btn_2_NextClick");

    EXPECT_EQ(window->activePageName(), page_names::kNewTribute);
    // Here the error does not leave the routine; it goes to the log with the name of the file.
    EXPECT_TRUE(readFile(env.appDir() + "log.log").contains("scan0001.jpg"));
    // The project was saved before the scan page was prepared.
    EXPECT_EQ(catalogueEntries(), 1);
    EXPECT_EQ(state().TempAttachDir, "");
}

TEST_F(NewTributePageTest, EachNewNameStartsAFreshWorkingFolder)
{
    openPage();
    // Attached before any name is typed, so the first letter has to clear it from the strip.
    addFiles({inboxFile("early.jpg", "early")});
    EXPECT_EQ(strip().tileCount(), 1);

    QStringList folders;
    form().eName->setFocus();
    // The name goes through "J", "Jo" and "Joe", and each step must give a new, empty working
    // folder.
    for (const QChar letter : QStringLiteral("Joe")) {
        QTest::keyClick(form().eName->lineEdit(), letter.toLatin1());
        folders << state().TempAttachDir;
        EXPECT_EQ(entriesOf(state().TempAttachDir), QStringList()) << folders.last().toStdString();
        EXPECT_EQ(strip().tileCount(), 0);
    }
    // removeDuplicates returns how many it took out, so 0 means that all three folders differ.
    EXPECT_EQ(folders.removeDuplicates(), 0);
    EXPECT_EQ(state().TempAttachOwner, "Joe");

    // Leaving the box with the same name keeps the folder.
    form().memoRequests->setFocus();
    // Losing focus alone must not count as a new name, or the attachments would be lost on leaving
    // the box.
    EXPECT_EQ(state().TempAttachDir, folders.last());
}

TEST_F(NewTributePageTest, ChoosingAKnownNameReopensTheProject)
{
    QStringList treeLoads;
    page().loadThemeTree = [&] { treeLoads << "load"; };
    // Stands in for the theme lookup: id 12 belongs to two themes, 7 to one and 99 to none, so a
    // saved id can grow, stay or vanish on reopening.
    page().themesWithId = [](const QString& id) {
        QVector<QPair<QString, QString>> found;
        if (id == "12") found << qMakePair(QString("Blue Sky"), id) << qMakePair(QString("Blue Sky Cover"), id);
        if (id == "7") found << qMakePair(QString("Amazing Grace"), id);
        return found;
    };
    enterMaryAnnLee();
    form().chb_Themes->setChecked(true);
    for (const char* id : {"7", "99", "12"}) {
        // The list box given as parent takes ownership of the item.
        auto* item = new QListWidgetItem(QString("theme ") + id, form().ListBox_Themes);
        item->setData(Qt::UserRole, QString(id));
    }
    window->runRoutine("btn_2_NextClick");
    const QString folder = tributes + "Mary_Ann_Lee_2010_1_1/";
    ASSERT_EQ(findTributeEntry(*t, "Mary Ann Lee")->Themes, "7,99,12");

    // Switched off so that the tick seen later must come from reopening the project.
    form().chb_Themes->setChecked(false);
    treeLoads.clear();
    t.clock->advanceMs(60000);
    openPage();
    ASSERT_EQ(form().eName->count(), 1);
    form().eName->setCurrentIndex(0);

    EXPECT_EQ(form().eBirthDate->date(), QDate(1931, 5, 17));
    EXPECT_EQ(form().eDeathDate->date(), QDate(2010, 1, 1));
    EXPECT_EQ(form().eFamilyName->text(), "Ruth Lee");
    EXPECT_EQ(form().eVisitDate->date(), QDate(2010, 1, 3));
    EXPECT_EQ(form().eVisitTime->currentText(), "12:00 AM");
    // The obituary now points to the project's own copy and no longer to the inbox.
    EXPECT_EQ(form().eAttach->text(), folder + "Lee Obituary.doc");
    // The CR LF endings turn back into plain line breaks, and the one after the last line adds no
    // empty line.
    EXPECT_EQ(form().memoRequests->toPlainText(), "Play her hymn\nNo lilies");
    EXPECT_EQ(state().TempAttachOwner, "Mary Ann Lee");
    // Next had removed the working folder, so reopening has to fill a new one from
    // Attached_Photos.
    EXPECT_EQ(entriesOf(state().TempAttachDir), QStringList({"mother.jpg", "notes.txt"}));
    ASSERT_EQ(strip().tileCount(), 2);
    EXPECT_EQ(strip().fileName(0), "mother.jpg");

    EXPECT_TRUE(form().chb_Themes->isChecked());
    EXPECT_EQ(treeLoads, QStringList({"load"}));
    QStringList chosen;
    for (int i = 0; i < form().ListBox_Themes->count(); ++i)
        chosen << form().ListBox_Themes->item(i)->text() + "=" + form().ListBox_Themes->item(i)->data(Qt::UserRole).toString();
    // The saved "7,99,12" is looked up id by id: 99 finds nothing and drops out, while 12 brings
    // in both of its themes.
    EXPECT_EQ(chosen, QStringList({"Amazing Grace=7", "Blue Sky=12", "Blue Sky Cover=12"}));

    // Saving the reopened project again rewrites it in place and keeps the one catalogue entry.
    form().memoRequests->setPlainText("");
    window->runRoutine("btn_2_NextClick");
    // An emptied memo gives an empty file, without even a line ending.
    EXPECT_EQ(readFile(folder + "requests.txt"), "");
    // The chosen obituary already is the file in the project folder, so saving must not destroy it
    // by copying it onto itself.
    EXPECT_EQ(readFile(folder + "Lee Obituary.doc"), "obituary");
    EXPECT_EQ(catalogueEntries(), 1);
    // The ids are taken from the list as it now stands, one for each item, so 12 appears twice.
    EXPECT_EQ(state().CurrentTribute.Themes, "7,12,12");
}

TEST_F(NewTributePageTest, BackFromTheScanPageRestoresTheAttachments)
{
    // SetUp turns this off; it is on here because the test also checks that going back leaves the
    // full window.
    t->settings.StartMaximized = true;
    enterMaryAnnLee();
    window->runRoutine("btn_2_NextClick");
    ASSERT_EQ(window->activePageName(), page_names::kScan);
    events.clear();

    window->runRoutine("btn_3_BackClick");

    EXPECT_FALSE(pages->scanPage().isFullWindow());
    EXPECT_EQ(window->activePageName(), page_names::kNewTribute);
    EXPECT_TRUE(form().memoRequests->hasFocus());
    EXPECT_EQ(state().TempAttachOwner, "Mary Ann Lee");
    // The attachments return from the project folder to a new working folder, where they can be
    // changed again.
    EXPECT_EQ(entriesOf(state().TempAttachDir), QStringList({"mother.jpg", "notes.txt"}));
    // Coming back is not recorded as choosing a new tribute.
    EXPECT_EQ(events, QList<Event>({Event::ScanBack}));

    // Files added after coming back follow the project on the next Next.
    addFiles({inboxFile("father.jpg", "father")});
    window->runRoutine("btn_2_NextClick");
    // The new file joins those saved earlier, and the two that made the round trip are not
    // doubled.
    EXPECT_EQ(entriesOf(tributes + "Mary_Ann_Lee_2010_1_1/Attached_Photos"),
              QStringList({"father.jpg", "mother.jpg", "notes.txt"}));
    EXPECT_EQ(catalogueEntries(), 1);
}

} // namespace
