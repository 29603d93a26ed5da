#include "project_submission.h"

#include "client_agreement_record.h"
#include "project_folder.h"
#include "project_state.h"
#include "submission_values.h"
#include "tribute_entry.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/event_journal.h"
#include "service/submission_routines.h"

#include <QLocale>
#include <QStringList>

namespace vl {

namespace {

const QString kRetryQuestion = QStringLiteral("Project info not saved!\r\nRetry?");
const QString kNotSubmitted = QStringLiteral("Project not submitted!\r\n");

// The hourglass from the upload on; it steps aside while a question or message waits for the user.
class Hourglass final {
public:
    explicit Hourglass(AppContext& ctx) : m_ctx(ctx) {}
    ~Hourglass() { hide(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    void show()
    {
        if (!m_shown) m_ctx.window.setBusyCursor(true);
        m_shown = true;
    }
    void hide()
    {
        if (m_shown) m_ctx.window.setBusyCursor(false);
        m_shown = false;
    }

private:
    AppContext& m_ctx;
    bool m_shown = false;
};

} // namespace

QString askContactEmails(AppContext& ctx)
{
    const QString initial = ctx.settings.FuneralHomeEmail;
    QString typed = initial;
    const bool ok = ctx.dialogs->inputText(
        QStringLiteral("Email address"),
        QStringLiteral("Please enter the email address(s) you wish to be contacted at regarding this tribute.\r\n"
                       "Separate multiple email addresses with a , symbol."),
        typed, false);
    return ok ? typed : initial;
}

FinishOutcome ProjectSubmission::Finish(const SubmissionWindow& window, const QString& requests,
                                        const QString& contactEmails)
{
    m_ctx.window.playClickSound();
    Submitted submitted{m_state.CurrentTribute, m_state.ProjectStarted, requests};
    TTribute_Entry& tribute = submitted.tribute;
    const QString folder = tribute.Folder;

    // The file list is the service's format: a name that would break it is mended by the user first.
    if (const QStringList names = namesBreakingFileList(folder); !names.isEmpty()) {
        m_ctx.dialogs->info(fileListNamesMessage(names));
        return FinishOutcome::NamesRefused;
    }
    if (!window.askAgreement()) {
        m_ctx.dialogs->info(QStringLiteral("You must agree to continue!"));
        return FinishOutcome::AgreementRefused;
    }

    // The record is in the folder before the upload, so it travels with the project; the mail goes
    // out before the upload.
    try {
        QStringList agreement;
        GetClientAgreement_db(m_ctx, agreement);
        writeClientAgreementRecord(folder, clientAgreementRecord(tribute.Name, m_ctx.clock->now(), QLocale::system(),
                                                                 agreement));
        Log_Event(m_ctx, Event::AgreementAccepted);
        window.addProgressLine(QStringLiteral("sending mail..."));
        SendMail_db(m_ctx, tributeSubmissionOf(tribute, submitted.projectStarted, requests), contactEmails);
        tribute.FtpDir = fitToField(projectFtpDir(folder), kPathMaxBytes);
    } catch (const std::exception& e) {
        // Nothing has left the computer yet; the user learns why Finish did nothing (a project folder
        // that cannot be written, most often) instead of finding the page unchanged.
        LogIt(m_ctx, e);
        m_ctx.dialogs->error(kNotSubmitted + QString::fromUtf8(e.what()));
        return FinishOutcome::NotStarted;
    }

    try {
        return uploadAndRegister(window, submitted);
    } catch (const std::exception& e) {
        Log_Event(m_ctx, Event::UploadFailed);
        LogIt(m_ctx, e);
        return FinishOutcome::Failed;
    }
}

FinishOutcome ProjectSubmission::uploadAndRegister(const SubmissionWindow& window, const Submitted& submitted)
{
    const TTribute_Entry& tribute = submitted.tribute;
    Log_Event(m_ctx, Event::UploadStarted);
    window.addProgressLine(QStringLiteral("uploading..."));
    m_ctx.transfer.FTPConnectTries = 5;
    m_ctx.transfer.FTPResumeAll = true;
    m_ctx.transfer.FTPReconnectWaits = 5;
    m_ctx.transfer.FTPRetryDelay = 3000;
    Hourglass hourglass(m_ctx);
    hourglass.show();

    const ServiceSession& session = m_ctx.session;
    const bool uploaded = window.uploadFolder(tribute.Folder, session.AccountFtpDir + QLatin1Char('/') + tribute.FtpDir,
                                              session.AccountFtpAddress, session.AccountFtpUser,
                                              session.AccountFtpPassword);
    if (!uploaded) {
        Log_Event(m_ctx, Event::UploadFailed);
        hourglass.hide();
        m_ctx.dialogs->info(QStringLiteral("Upload failed!"));
        window.restoreWindow();
        return FinishOutcome::UploadFailed;
    }
    Log_Event(m_ctx, Event::UploadSucceeded);
    Log_Event(m_ctx, Event::UploadFinished);

    // Each registration asks before it gives up; a No leaves the window as it is, the Upload page on.
    const auto stopped = [&] {
        window.restoreWindow();
        return FinishOutcome::RegistrationStopped;
    };
    const auto untilSaved = [&](const std::function<bool()>& call) {
        while (!call()) {
            hourglass.hide();
            const bool retry = m_ctx.dialogs->askYesNo(kRetryQuestion);
            if (!retry) return false;
            hourglass.show();
        }
        return true;
    };

    if (!projectRegistered(tribute.Folder)) {
        const TributeSubmission submission = tributeSubmissionOf(tribute, submitted.projectStarted, submitted.requests);
        qint64 projectId = m_state.CurrentProjectId;
        const bool saved = untilSaved([&] { return SaveProject_db(m_ctx, submission, projectId); });
        if (!saved) return stopped();
        m_state.CurrentProjectId = projectId;
        m_registeredFolder = tribute.Folder;
    }

    m_state.ProjectFiles = projectFilesOf(tribute.Folder);
    if (!untilSaved([&] { return SaveProjectFiles_db(m_ctx, m_state.CurrentProjectId, m_state.ProjectFiles); }))
        return stopped();

    ProjectThemes = projectThemesOf(tribute.Themes);
    if (!ProjectThemes.isEmpty() &&
        !untilSaved([&] { return SaveProjectThemes_db(m_ctx, m_state.CurrentProjectId, ProjectThemes); }))
        return stopped();

    hourglass.hide();
    m_ctx.dialogs->info(QStringLiteral("    Job done!    "));
    window.restoreWindow();
    window.showStartPage();
    return FinishOutcome::Done;
}

bool ProjectSubmission::projectRegistered(const QString& folder) const
{
    // A Finish stopped after the registration skips it next time, but only for the same project: a
    // project entered since (Back, another name) is registered on its own.
    return m_state.CurrentProjectId >= 1 && m_registeredFolder == folder;
}

} // namespace vl
