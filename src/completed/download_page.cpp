/*
 * Runs the page that lists completed projects from the service, fetches their files over FTP and
 * hands local files on for burning or printing. Opening the page in a mode empties the server side
 * and points the local panes at the default folder. Connecting then fills the project tree,
 * choosing an entry lists its server folder, and downloading copies the selected name into the
 * current local folder and reports it. Tree entries carry just an index into m_tree, so the tree
 * widget and m_tree have to be replaced together. The mode decides which action button shows and
 * which journal events are written.
 */
#include "download_page.h"

#include "burner.h"
#include "completed_paths.h"
#include "local_file_list.h"
#include "local_folder_tree.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/event_journal.h"
#include "base/program_files.h"
#include "base/busy_cursor.h"
#include "gui/form_layout.h"
#include "gui/image_button.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "platform/clear_folder.h"
#include "platform/vl_error.h"
#include "projects/project_folder.h"
#include "service/download_routines.h"
#include "transfer/context_transfer.h"
#include "transfer/download_target.h"
#include "transfer/ftp_address.h"
#include "transfer/ftp_helpers.h"
#include "transfer/ftp_jobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTreeWidget>

namespace vl {

namespace {

// The value is an index into m_tree.projects, not the service's ProjectId, so it means nothing
// once that list has been replaced.
constexpr int kProjectRole = Qt::UserRole;   // a tree entry's project number in the page's tree
constexpr int kImageRole = Qt::UserRole + 1;  // the number of its picture in ImageList_Download

// The transfer settings of a download from this page: retried without asking, resumed without asking.
constexpr TransferSettings kDownloadTransfer{5, 5, true, 3000};

// Both pictures are taken from the project's first file entry, so a project and its child entry
// look alike. The item is made without a parent: the caller must add it to the tree or to another
// item, which then owns it.
QTreeWidgetItem* treeEntry(const QString& caption, qsizetype project, const TProject_Data& firstEntry)
{
    auto* item = new QTreeWidgetItem(QStringList{caption});
    const int normal = static_cast<int>(treeImageOf(firstEntry, false));
    item->setIcon(0, downloadTreeIcon(normal, static_cast<int>(treeImageOf(firstEntry, true))));
    item->setData(0, kProjectRole, QVariant::fromValue(project));
    item->setData(0, kImageRole, normal);
    return item;
}

} // namespace

// The form has to be built before anything else here, because the connections below use its
// pointers. The page's panel must already exist under the host widget, as it is looked up by name.
DownloadPage::DownloadPage(AppContext& ctx, PageHost& host, const PictureStore& pictures, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_host(host)
{
    setObjectName(QStringLiteral("DownloadPage"));
    m_form = buildDownloadForm(ctx, pictures, host.hostWidget().findChild<QWidget*>(pagePanelName(page_names::kDownload)));
    const DownloadForm& f = m_form;

    connect(f.btn_5_Connect, &QAbstractButton::clicked, this, [this] { ConnectClick(); });
    connect(f.btn_5_Download, &QAbstractButton::clicked, this, [this] { DownloadClick(); });
    connect(f.btn_5_Burn2, &QAbstractButton::clicked, this, [this] { Burn2Click(); });
    connect(f.btn_5_Print2, &QAbstractButton::clicked, this, [this] { Print2Click(); });
    connect(f.tv_Download, &QTreeWidget::currentItemChanged, this, [this] { tv_DownloadChange(); });
    connect(f.DirectoryListBox_Download, &LocalFolderTree::directoryChanged, this,
            [this] { DirectoryListBox_DownloadChange(); });
    // Mouse presses in an item view arrive at its viewport, not at the list itself, so the filter
    // has to sit there.
    f.FileListBox_Download->viewport()->installEventFilter(this);
    // The menu entry is enabled or disabled before the menu is shown. The position arrives in
    // viewport coordinates, hence the mapping through the viewport.
    connect(f.DirectoryListBox_Download, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Popup_DeleteFolderPopup();
        m_form.Popup_DeleteFolder->popup(m_form.DirectoryListBox_Download->viewport()->mapToGlobal(at));
    });
    connect(f.FileListBox_Download, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popup_DeletePopup();
        m_form.popup_Delete->popup(m_form.FileListBox_Download->viewport()->mapToGlobal(at));
    });
    connect(f.DeleteFolder1, &QAction::triggered, this, [this] { DeleteFolder1Click(); });
    connect(f.N_Delete_File, &QAction::triggered, this, [this] { N_Delete_FileClick(); });

    host.onRelayout(this, [this] { layoutButtons(); });
    // These routines hold a plain pointer to the page, so it must live as long as the host can
    // call them.
    host.setRoutine(routine_names::kStartBurn, [this] { openInMode(CompletedMode::Burn); });
    host.setRoutine(routine_names::kStartPrint, [this] { openInMode(CompletedMode::Print); });
    host.setRoutine(routine_names::kDownloadClose, [this] { CloseClick(); });
    layoutButtons();
}

// Centres each button in its own parent, so the bars may differ in size. The height uses
// whole-number division: a button 28 high in a bar 41 high is placed at 13 / 2 = 6.
void DownloadPage::layoutButtons()
{
    for (QWidget* button : {static_cast<QWidget*>(m_form.btn_5_Burn2), static_cast<QWidget*>(m_form.btn_5_Print2),
                            static_cast<QWidget*>(m_form.btn_5_Download)}) {
        const QWidget* bar = button->parentWidget();
        button->move(centredLeft(bar->width(), button->width()), (bar->height() - button->height()) / 2);
    }
}

// Without an existing default folder the page does not open at all. Any standard exception while
// the panes are being set up is logged and leads back to the start page.
void DownloadPage::openInMode(CompletedMode mode)
{
    m_ctx.window.playClickSound();
    if (!QFileInfo(m_ctx.settings.DefaultFolder).isDir()) {
        m_ctx.dialogs->info(QStringLiteral("Default folder not set!\r\nClick Options Setup!"));
        return;
    }
    try {
        Log_Event(m_ctx, eventsOf(mode).opened);
        // m_tree keeps its projects here, but with the widget emptied no entry is current, so
        // chosenTreeEntry() returns nothing until the next connect.
        m_form.tv_Download->clear();
        m_form.ListBox_Download->clear();
        const QString shownBefore = m_form.DirectoryListBox_Download->directory();
        m_form.DirectoryListBox_Download->setDirectory(m_ctx.settings.DefaultFolder);
        // The same folder as last time raises no change: the page still opens on the folder as it is now.
        if (m_form.DirectoryListBox_Download->directory() == shownBefore) DirectoryListBox_DownloadChange();
        // The mode changes only after the local panes are set, so an exception before this point
        // leaves the earlier mode and button in place. That is why the event above is taken from
        // the argument and not from m_mode.
        m_mode = mode;
        m_form.btn_5_Burn2->setVisible(mode == CompletedMode::Burn);
        m_form.btn_5_Print2->setVisible(mode == CompletedMode::Print);
        m_host.showPage(page_names::kDownload);
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_host.showPage(page_names::kStart);
    }
}

// Loads the project list afresh. m_loading must be set before the tree is touched, since clearing
// and filling move the current entry, and each move would otherwise ask the FTP server for a
// folder.
void DownloadPage::ConnectClick()
{
    m_loading = true;
    m_form.tv_Download->clear();
    m_tree = {};
    const BusyCursor busy(m_ctx);
    m_form.tv_Download->setUpdatesEnabled(false);
    // The guard restores painting and ends the loading state on each way out, the early returns
    // and exceptions included. Without it the page would stay frozen and list nothing after a
    // failed load.
    const auto done = qScopeGuard([this] {
        m_form.tv_Download->setUpdatesEnabled(true);
        m_loading = false;
    });

    QStringList lines;
    // A failed request and an empty list end alike: the tree stays empty and the event is written,
    // with no message from here.
    if (!GetUserProjects_db(m_ctx, lines) || lines.isEmpty()) {
        Log_Event(m_ctx, Event::ProjectListEmpty);
        return;
    }
    try {
        // If this throws, m_tree is still the empty tree assigned above, matching the cleared
        // widget.
        m_tree = completedTreeFromLines(lines);
    } catch (const VlError& e) {
        // A list that does not read whole is not shown at all: its entries would carry wrong ids.
        LogIt(m_ctx, e);
        m_ctx.dialogs->info(QStringLiteral("The list of completed projects could not be read:\r\n") + e.message());
        Log_Event(m_ctx, Event::ProjectListEmpty);
        return;
    }
    fillProjectTree();
    Log_Event(m_ctx, Event::ProjectListLoaded);
}

// Adds one top-level entry for each project and one child below it. Both carry the same project
// index; chosenTreeEntry() tells them apart by whether the entry has a parent, so a deeper level
// would need another mark.
void DownloadPage::fillProjectTree()
{
    QTreeWidget* tree = m_form.tv_Download;
    for (qsizetype project = 0; project < m_tree.projects.size(); ++project) {
        const TProject_Data& first = m_tree.firstEntryOf(project);
        QTreeWidgetItem* top = treeEntry(m_tree.projects[project].Title, project, first);
        tree->addTopLevelItem(top);
        // Each new project becomes current in turn, so with three projects the selection moves
        // three times and rests on the third. m_loading keeps these moves from listing anything.
        tree->setCurrentItem(top);
        top->addChild(treeEntry(QLatin1String(kCompletedTributeName), project, first));
    }
}

// Turns the current entry back into an index into m_tree and checks it there: with three projects,
// 0 to 2 pass and 3 gives nothing. Callers may therefore use firstEntryOf() on the result without
// a check of their own.
std::optional<DownloadPage::TreeChoice> DownloadPage::chosenTreeEntry() const
{
    const QTreeWidgetItem* item = m_form.tv_Download->currentItem();
    if (!item) return std::nullopt;
    const qsizetype project = item->data(0, kProjectRole).value<qsizetype>();
    if (project < 0 || project >= m_tree.projects.size()) return std::nullopt;
    return TreeChoice{project, item->parent() != nullptr};
}

void DownloadPage::tv_DownloadChange()
{
    // Cleared even while loading, so that files of an earlier project do not stay listed beside a
    // new tree.
    m_form.ListBox_Download->clear();
    if (m_loading) return;
    const std::optional<TreeChoice> choice = chosenTreeEntry();
    if (!choice) return;
    const TProject_Data& first = m_tree.firstEntryOf(choice->project);
    const TreeEntryPlace place = treeEntryPlace(first, choice->child);
    const std::optional<QString> localFolder = localSubfolderPath(m_ctx.settings.DefaultFolder, place.localSubfolder);
    // No usable local path can be made from the server's folder name, so the user is told and
    // neither the local panes nor the server are touched.
    if (!localFolder) {
        m_ctx.dialogs->info(unsafeServerNameMessage(first.ServerFolder));
        return;
    }

    try {
        const bool exists = QFileInfo(*localFolder).isDir();
        // A project not yet stored here falls back to the default folder. If the folder differs
        // from the current one, directoryChanged fills the file list; if it is the same no signal
        // comes, and the refresh below does the work.
        m_form.DirectoryListBox_Download->setDirectory(exists ? *localFolder : m_ctx.settings.DefaultFolder);
        m_form.FileListBox_Download->refresh();
    } catch (const std::exception&) {
        // Pointing the local panes is a convenience only.
    }
    listServerFolder(place.serverPath);
    // The listing holds up this method until the server has answered, so the local panes are read
    // again for what changed on the disk meanwhile.
    refreshLocalPanes();
}

// Collects the names in a local list and adds them only when the listing succeeds. The caller has
// already cleared the box, so a failure leaves it empty. The host and port are split inside the
// try block, so an exception there is logged and shown like one from the transfer.
void DownloadPage::listServerFolder(const QString& serverPath)
{
    try {
        const BusyCursor busy(m_ctx);
        const ServiceSession& s = m_ctx.session;
        const FtpHostPort address = ftpHostPort(s.AccountFtpAddress);
        QStringList names;
        if (ListFtpFolder(*newFtpConnection(m_ctx), *m_ctx.dialogs, address.host, s.AccountFtpUser,
                          s.AccountFtpPassword, address.port, remoteFolderPath(s.AccountFtpDir, serverPath), names,
                          false, m_ctx.protocolLog))
            m_form.ListBox_Download->addItems(names);
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_ctx.dialogs->info(QString::fromStdString(e.what()));
    }
}

// Checks the destination, the source, the file name and a running write to the same file, in that
// order. Each refusal returns with its message before the journal notes a started download.
void DownloadPage::DownloadClick()
{
    const QString folder = m_form.DirectoryListBox_Download->directory();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_ctx.dialogs->info(QStringLiteral("Select Destination Folder on the Local computer!"));
        return;
    }
    const QList<QListWidgetItem*> selected = m_form.ListBox_Download->selectedItems();
    const std::optional<TreeChoice> choice = chosenTreeEntry();
    if (selected.isEmpty() || !choice) {
        m_ctx.dialogs->info(QStringLiteral("Select Source File on the Server!"));
        return;
    }
    const QString fileName = selected.first()->text();
    // A listed name is the server's word: it must name one file inside the chosen folder.
    const std::optional<QString> localFile = localFilePath(folder, fileName);
    if (!localFile) {
        m_ctx.dialogs->info(unsafeServerNameMessage(fileName));
        return;
    }
    // The agent may be fetching the same file right now: one writer at a time.
    if (DownloadTarget::isBeingWritten(*localFile)) {
        m_ctx.dialogs->info(DownloadTarget::beingWrittenMessage(*localFile));
        return;
    }

    Log_Event(m_ctx, eventsOf(m_mode).downloadStarted);
    // The path is worked out from the tree entry exactly as for the listing, so the file is
    // fetched from the folder whose names are shown.
    const QString serverPath = treeEntryPlace(m_tree.firstEntryOf(choice->project), choice->child).serverPath;
    try {
        const BusyCursor busy(m_ctx);
        if (downloadFile(choice->project, serverPath, fileName, *localFile)) {
            m_form.DirectoryListBox_Download->refresh();
            m_ctx.dialogs->info(QStringLiteral("Job done!\r\nFile saved as ") + *localFile);
        } else {
            m_ctx.dialogs->info(QStringLiteral("Download failed!"));
        }
        restoreWindow();
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_ctx.dialogs->info(QString::fromStdString(e.what()));
    }
    // Reached after a success, a failed transfer and a caught exception alike, so the panes show
    // whatever is now on the disk.
    refreshLocalPanes();
}

// Returns true once the file has been fetched; whether the report to the service went through does
// not change the result.
bool DownloadPage::downloadFile(qsizetype project, const QString& serverPath, const QString& fileName,
                                const QString& localFile)
{
    // The settings go into the shared context before the environment is built from it, and they
    // stay there after this download.
    m_ctx.transfer = kDownloadTransfer;
    TransferEnvironment env = transferEnvironment(m_ctx);
    const ServiceSession& s = m_ctx.session;
    const bool fetched = FTPJob_DownloadFile(env, remoteFilePath(s.AccountFtpDir, serverPath, fileName), localFile,
                                             s.AccountFtpAddress, s.AccountFtpUser, s.AccountFtpPassword);
    if (!fetched) {
        Log_Event(m_ctx, eventsOf(m_mode).downloadFailed);
        return false;
    }
    Log_Event(m_ctx, eventsOf(m_mode).downloaded);
    reportDownload(project, fileName);
    return true;
}

// The file name comes from the FTP listing but the ids come from the project list, so a file can
// lie in the folder without having an entry. In that case only the log hears of it.
void DownloadPage::reportDownload(qsizetype project, const QString& fileName)
{
    // The service takes the reported file off its waiting list: only the file fetched may be named.
    // A failed report keeps the download (the routine shows its own message).
    const TProject_Data* fetched = m_tree.entryOfFile(project, fileName);
    if (!fetched) {
        LogIt(m_ctx, QStringLiteral("No download report for \"%1\": the service lists no such file of the project \"%2\"")
                         .arg(fileName, m_tree.projects.at(project).Title));
        return;
    }
    SaveProjectDownload_db(m_ctx, fetched->ProjectId, fetched->FileId, fetched->IsVideo, fetched->IsCaseCover);
}

void DownloadPage::restoreWindow()
{
    m_host.restoreIfMinimised();
}

void DownloadPage::Burn2Click()
{
    // Written before the checks, so the event marks the click and not a burner that really
    // started.
    Log_Event(m_ctx, Event::BurnStarted);
    const QString file = m_form.FileListBox_Download->selectedFile();
    // The list may be older than the disk, so the file is looked for again before it is handed on.
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        m_ctx.dialogs->info(QStringLiteral("Select Source File for Burning!"));
        return;
    }
    const BurnerLaunch launch = burnerLaunch(m_ctx.settings.BurnerApp, file, programFolder(m_ctx));
    // An empty refusal means the launch may go ahead; otherwise its text is both the log line and
    // the user's message.
    if (const QString refusal = burnerRefusal(m_ctx.settings.BurnerApp, launch); !refusal.isEmpty()) {
        LogIt(m_ctx, refusal);
        m_ctx.dialogs->info(refusal);
        return;
    }
    // Not waited for: the burner shows its own progress and messages.
    if (!startBurner(*m_ctx.shell, launch, QDir::currentPath()))
        LogIt(m_ctx, QStringLiteral("The burner program could not be started: ") + launch.program);
}

// Passes the file to the shell's open call and ends there: nothing here speaks to a printer, and a
// failed opening is logged without a message.
void DownloadPage::Print2Click()
{
    Log_Event(m_ctx, Event::PrintStarted);
    const QString file = m_form.FileListBox_Download->selectedFile();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        m_ctx.dialogs->info(QStringLiteral("Select Source File for Printing!"));
        return;
    }
    if (!m_ctx.shell->open(file))
        LogIt(m_ctx, QStringLiteral("No application opened the file for printing: ") + file);
}

void DownloadPage::CloseClick()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, eventsOf(m_mode).closed);
    m_host.showPage(page_names::kStart);
}

// Both panes need their own refresh: the folder tree emits no directoryChanged when it merely
// rebuilds, so the file list would not follow.
void DownloadPage::refreshLocalPanes()
{
    m_form.DirectoryListBox_Download->refresh();
    m_form.FileListBox_Download->refresh();
}

// Selecting the first file lets Burn and Print work at once in a newly opened folder; in an empty
// one nothing is selected.
void DownloadPage::DirectoryListBox_DownloadChange()
{
    m_form.FileListBox_Download->setDirectory(m_form.DirectoryListBox_Download->directory());
    m_form.FileListBox_Download->selectFirstFile();
}

// Watches the press without consuming it: the base class's answer lets the event go on to the
// list.
bool DownloadPage::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: while the list is being destroyed its viewport still sends events here, and the
    // list must not be asked for its viewport then.
    if (event->type() == QEvent::MouseButtonPress && watched == m_form.FileListBox_Download->viewport()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        FileListBox_DownloadMouseDown(press->button(), press->position().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

// Makes the file under the pointer current on a right press, so that the delete menu acts on the
// file pointed at and not on the one selected earlier.
void DownloadPage::FileListBox_DownloadMouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton) return;
    if (QListWidgetItem* item = m_form.FileListBox_Download->itemAt(position))
        m_form.FileListBox_Download->setCurrentItem(item);
}

void DownloadPage::Popup_DeleteFolderPopup()
{
    m_form.DeleteFolder1->setEnabled(QFileInfo(m_form.DirectoryListBox_Download->directory()).isDir());
}

// Refusals come before the question, so the user is not asked about a folder that may not be
// deleted. The default folder is passed both to that check and to ClearFolder.
void DownloadPage::DeleteFolder1Click()
{
    const QString folder = m_form.DirectoryListBox_Download->directory();
    if (const QString refusal = folderDeletionRefusal(folder, m_ctx.settings.DefaultFolder); !refusal.isEmpty()) {
        m_ctx.dialogs->info(refusal);
        return;
    }
    if (!m_ctx.dialogs->askYesNo(QStringLiteral("Are you sure you want to delete the folder \"") + folder
                                 + QStringLiteral("\" and all its contents?")))
        return;
    if (!ClearFolder(folder, m_ctx.settings.DefaultFolder)) {
        m_ctx.dialogs->info(QStringLiteral("The folder \"%1\" could not be deleted completely.").arg(folder));
        // Part of the contents may already be gone, so the panes are read again although the
        // folder stays current.
        refreshLocalPanes();
        return;
    }
    // The current folder no longer exists, so the parent takes its place; the change of folder
    // also refills the file list.
    m_form.DirectoryListBox_Download->setDirectory(parentFolderText(folder));
}

void DownloadPage::popup_DeletePopup()
{
    m_form.N_Delete_File->setEnabled(!m_form.FileListBox_Download->selectedFile().isEmpty());
}

// A file that vanished since the list was read needs no question or message, just a fresh list.
void DownloadPage::N_Delete_FileClick()
{
    const QString file = m_form.FileListBox_Download->selectedFile();
    if (file.isEmpty()) return;
    if (!QFileInfo::exists(file)) {
        m_form.FileListBox_Download->refresh();
        return;
    }
    if (!m_ctx.dialogs->askYesNo(QStringLiteral("Are you sure you want to delete the file \"") + QFileInfo(file).fileName()
                                 + QStringLiteral("\" ?")))
        return;
    const bool deleted = QFile::remove(file);
    // Refreshing comes before the throw, which ends the method, so the list matches the disk after
    // a failure too.
    m_form.FileListBox_Download->refresh();
    if (!deleted) throw VlError(QStringLiteral("File deletion failed!"));
}

// The reference stays valid as long as the host widget lives, since that widget is the page's
// parent and deletes it.
DownloadPage& installDownloadPage(AppContext& ctx, PageHost& host, const PictureStore& pictures)
{
    return *new DownloadPage(ctx, host, pictures, &host.hostWidget());
}

} // namespace vl
