/*
 * Leads from the scan page to the upload page and on to the submission of the project. The
 * constructor fills the panel and registers three routines with the host, through which the clicks
 * arrive. NextClick asks for the contact addresses and points the lists at the project;
 * FinishClick later passes those addresses, with the requests text, to the submission. The
 * submission reaches the screen and the transfer through the callbacks built in submissionWindow.
 */
#include "upload_page.h"

#include "agree_dialog.h"
#include "new_tribute_page.h"
#include "project_file_view.h"
#include "project_folder.h"
#include "project_state.h"
#include "tribute_pages.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/event_journal.h"
#include "gui/main_pages.h"
#include "gui/modal_run.h"
#include "gui/page_host.h"
#include "gui/placeholder_title.h"
#include "imaging/scan_page.h"
#include "platform/vl_error.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_jobs.h"

#include <QPlainTextEdit>
#include <QUrl>

namespace vl {

namespace {

// Four controls of the page's full width, top to bottom, two pixels apart.
constexpr int kControlLeft = 1;
constexpr int kControlWidth = 672;
constexpr int kGap = 2;
constexpr int kMainDirHeight = 68;
constexpr int kPhotosListHeight = 101;
constexpr int kUploadMemoHeight = 83;

} // namespace

UploadPage::UploadPage(AppContext& ctx, PageHost& host, ProjectState& state, ScanPage& scanPage,
                       std::function<QString()> requests, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_host(host), m_state(state), m_scanPage(scanPage), m_requests(std::move(requests)),
      m_submission(ctx, state)
{
    setObjectName(QStringLiteral("UploadPage"));
    buildControls(host.hostWidget().findChild<QWidget*>(pagePanelName(page_names::kUpload)));
    host.setRoutine(routine_names::kScanNext, [this] { NextClick(); });
    host.setRoutine(routine_names::kUploadBack, [this] { BackClick(); });
    host.setRoutine(routine_names::kUploadFinish, [this] { FinishClick(); });
}

UploadPage::~UploadPage() = default;

void UploadPage::buildControls(QWidget* panel)
{
    removePlaceholderTitle(panel);
    // Half a gap goes above the first control: the tops come to 1, 71, 174 and 277, and the last
    // control ends at 360.
    int top = kGap / 2;
    // Each call moves `top` down, so the order of the calls is the order on the panel.
    const auto place = [&](QWidget* control, int height) {
        control->setGeometry(kControlLeft, top, kControlWidth, height);
        top += height + kGap;
    };
    FileListBox_MainDir = new ProjectFileView(m_ctx, QStringLiteral("FileListBox_MainDir"), true, panel);
    place(FileListBox_MainDir, kMainDirHeight);
    FileListBox_Scanned = new ProjectFileView(m_ctx, QStringLiteral("FileListBox_Scanned"), false, panel);
    place(FileListBox_Scanned, kPhotosListHeight);
    FileListBox_Attached = new ProjectFileView(m_ctx, QStringLiteral("FileListBox_Attached"), false, panel);
    place(FileListBox_Attached, kPhotosListHeight);
    Memo_UplLog = new QPlainTextEdit(panel);
    Memo_UplLog->setObjectName(QStringLiteral("Memo_UplLog"));
    Memo_UplLog->setReadOnly(true);
    place(Memo_UplLog, kUploadMemoHeight);
}

void UploadPage::NextClick()
{
    m_ctx.window.playClickSound();
    m_scanPage.toggleFullWindow(false);
    ContactEmails = askContactEmails(m_ctx);
    // The page is shown last, once the lists have been pointed; an exception on the way is logged
    // and leads back to the scan page.
    try {
        Log_Event(m_ctx, Event::ScanNext);
        pointListsAtProject();
        Memo_UplLog->clear();
        m_host.showPage(page_names::kUpload);
    } catch (const std::exception& e) {
        LogIt(m_ctx, e);
        m_host.showPage(page_names::kScan);
    }
}

void UploadPage::pointListsAtProject()
{
    const QString folder = m_state.CurrentTribute.Folder;
    // All lists go to the default folder first, so if one of the calls below throws, the lists not
    // yet reached don't stay on an earlier project.
    for (ProjectFileView* list : {FileListBox_MainDir, FileListBox_Scanned, FileListBox_Attached})
        list->pointAt(m_ctx.settings.DefaultFolder);
    FileListBox_MainDir->pointAt(folder);
    FileListBox_Scanned->pointAt(scannedPhotosFolder(folder));
    FileListBox_Attached->pointAt(attachedPhotosFolder(folder));
}

void UploadPage::BackClick()
{
    m_ctx.window.playClickSound();
    Log_Event(m_ctx, Event::UploadBack);
    m_host.showPage(page_names::kScan);
}

FinishOutcome UploadPage::FinishClick()
{
    // The requests text is read at the click, not when the page is built.
    return m_submission.Finish(submissionWindow(), m_requests(), ContactEmails);
}

// The callbacks hold `this`, so the returned window must not be used after the page is gone.
SubmissionWindow UploadPage::submissionWindow()
{
    SubmissionWindow window;
    window.askAgreement = [this] { return askAgreement(); };
    window.addProgressLine = [this](const QString& line) { Memo_UplLog->appendPlainText(line); };
    window.uploadFolder = [this](const QString& local, const QString& remote, const QString& host, const QString& user,
                                 const QString& password) {
        // The environment is made anew for each upload, so a changed transferTimings applies from
        // the next one.
        TransferEnvironment env = transferEnvironment(m_ctx);
        env.timings = transferTimings;
        return FTPJob_UploadFolder(env, local, remote, host, user, password);
    };
    window.restoreWindow = [this] { m_host.restoreIfMinimised(); };
    window.showStartPage = [this] { m_host.showPage(page_names::kStart); };
    return window;
}

bool UploadPage::askAgreement()
{
    TfAgreeDialog dialog(m_ctx, &m_host.hostWidget());
    // The base is joined as it stands, so it has to end in a slash.
    dialog.load(QUrl(m_ctx.settings.ServiceBaseUrl + QStringLiteral("ClientAgreement.htm")));
    return runModal(m_ctx, dialog) == QDialog::Accepted;
}

UploadPage& installUploadPage(AppContext& ctx, PageHost& host)
{
    auto* pages = host.hostWidget().findChild<TributePages*>(QStringLiteral("TributePages"));
    if (!pages) throw VlError(QStringLiteral("The Upload page needs the tribute pages"));
    NewTributePage& newTribute = pages->newTribute();
    // As a child of `pages`, the new page is deleted by the QObject base, after the members of
    // TributePages are gone. Its destruction must therefore not touch the state, the scan page or
    // the requests callback.
    return *new UploadPage(ctx, host, pages->state(), pages->scanPage(),
                           [&newTribute] { return newTribute.form().memoRequests->toPlainText(); }, pages);
}

} // namespace vl
