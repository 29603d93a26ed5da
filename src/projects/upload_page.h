#pragma once

#include "project_submission.h"

#include "transfer/transfer_settings.h"

#include <QObject>
#include <QString>

#include <functional>

class QPlainTextEdit;

namespace vl {

struct AppContext;
struct ProjectState;
class PageHost;
class ProjectFileView;
class ScanPage;

// The Upload page: the project folder's files in three lists and the submission's progress memo on
// Panel_4_Upload, and the routines that lead there from the scan page (btn_3_NextClick), back
// (btn_4_BackClick) and submit the project (btn_4_FinishClick).
class UploadPage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadPage)
public:
    // `requests` gives the messages and requests box of the New Tribute page.
    UploadPage(AppContext& ctx, PageHost& host, ProjectState& state, ScanPage& scanPage,
               std::function<QString()> requests, QObject* parent = nullptr);
    ~UploadPage() override;

    void NextClick();
    void BackClick();
    FinishOutcome FinishClick();

    // The addresses typed at the e-mail prompt; asked anew on every way onto the page.
    QString ContactEmails;
    // The transfer window's fixed durations (tests shorten them).
    TransferTimings transferTimings;

    ProjectSubmission& submission() { return m_submission; }
    ProjectFileView* FileListBox_MainDir = nullptr;
    ProjectFileView* FileListBox_Scanned = nullptr;
    ProjectFileView* FileListBox_Attached = nullptr;
    QPlainTextEdit* Memo_UplLog = nullptr;

private:
    void buildControls(QWidget* panel);
    void pointListsAtProject();
    SubmissionWindow submissionWindow();
    bool askAgreement();

    AppContext& m_ctx;
    PageHost& m_host;
    ProjectState& m_state;
    ScanPage& m_scanPage;
    std::function<QString()> m_requests;
    ProjectSubmission m_submission;
};

// Builds the Upload page into the main window, next to the tribute pages whose project it submits
// (installTributePages must have run), and registers its routines.
UploadPage& installUploadPage(AppContext& ctx, PageHost& host);

} // namespace vl
