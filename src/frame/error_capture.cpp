/*
 * Turns an error message into what the user sees and what the service receives. The handler from
 * installErrorCapture passes the message to ErrorCapture, which captures the screen, shows and
 * logs the message and opens a prefilled report; sending that report leads to sendBugReport, which
 * uploads the files first and tells the service afterwards. The settings dialog reaches the same
 * sendBugReport without any error. m_reportOpen keeps a failure during an open report from opening
 * a second one.
 */
#include "frame/error_capture.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/program_files.h"
#include "base/stamps.h"
#include "frame/admin_dialog.h"
#include "frame/bug_report_dialog.h"
#include "frame/main_window.h"
#include "gui/main_pages.h"
#include "gui/modal_run.h"
#include "imaging/screen_capture.h"
#include "service/bug_report_routine.h"
#include "themes/theme_preview_names.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_jobs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace vl {

namespace {

constexpr int kIssueLength = 50;
const QString kBugReportsFolder = QStringLiteral("BugReports");

QString activeFormCaption()
{
    const QWidget* form = QApplication::activeWindow();
    return form ? form->windowTitle() : QString();
}

QString activeControlName()
{
    const QWidget* control = QApplication::focusWidget();
    return control ? control->objectName() : QString();
}

// The description's lines, each ended by CR LF.
QByteArray reportText(const QString& description)
{
    // Splitting an empty string would still give one empty line, so an empty description returns
    // early with no bytes. Two lines "a" and "b" become "a", CR LF, "b", CR LF.
    if (description.isEmpty()) return {};
    QByteArray text;
    for (const QString& line : description.split(QLatin1Char('\n'))) text += line.toUtf8() + "\r\n";
    return text;
}

} // namespace

PrefilledReport prefilledReport(const QString& message, const QString& formCaption, const QString& controlName)
{
    // An empty part still takes its place in the join, so a one-line message always gives three
    // lines. A message of 70 characters is cut to its first 50 for the issue and stays whole in
    // the description.
    const QString formLine = formCaption.isEmpty() ? QString() : QStringLiteral("In form : ") + formCaption;
    const QString controlLine = controlName.isEmpty() ? QString() : QStringLiteral("Active Control : ") + controlName;
    return {message.left(kIssueLength), QStringList{message, formLine, controlLine}.join(QLatin1Char('\n'))};
}

void sendBugReport(AppContext& ctx, const TfBugReport& report)
{
    QDir().mkpath(tempFolder(ctx));
    const QString reportFile = tempFolder(ctx) + QStringLiteral("bug_") + UniqueStamp(*ctx.clock) + QStringLiteral(".txt");
    QFile file(reportFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(reportText(report.description()));
    file.close();

    const ServiceSession& s = ctx.session;
    TransferEnvironment env = transferEnvironment(ctx);
    const auto upload = [&](const QString& path) {
        return FTPJob_UploadFile(env, path, kBugReportsFolder, s.AccountFtpAddress, s.AccountFtpUser, s.AccountFtpPassword);
    };
    // The notice names files that are on the server already: a report that did not get there is not
    // announced, and a capture that did not is not named.
    if (!upload(reportFile)) return;
    const QString& capture = report.captureFile();
    // The order of the conditions matters: an upload is tried only for a capture that is named and
    // still on disk, and its result decides whether the service is given the file's name.
    const bool withCapture = !capture.isEmpty() && QFileInfo::exists(capture) && upload(capture);
    UploadBugReport_db(ctx, report.issue(), QFileInfo(reportFile).fileName(),
                       withCapture ? QFileInfo(capture).fileName() : QString());
}

void ErrorCapture::ApplicationEvents1Exception(const QString& message)
{
    // Read before anything of ours takes the focus.
    const QString formCaption = activeFormCaption();
    const QString controlName = activeControlName();

    deleteDamagedThemePicture(message, controlName);
    QDir().mkpath(tempFolder(m_ctx));
    // Taken before the message is shown, so the picture holds the screen as the error left it,
    // without our own message box.
    const QString capture = tempFolder(m_ctx) + UniqueStamp(*m_ctx.clock) + QStringLiteral(".jpg");
    CaptureScreenAsJpeg(capture);
    // A picture of the whole screen may show anything: it leaves Temp/ once its report is sent or dropped.
    const auto removeCapture = qScopeGuard([&capture] { QFile::remove(capture); });
    m_ctx.dialogs->error(message);
    logError(message);

    // An error of the report itself (while it sends, for example) is not reported again.
    if (m_reportOpen) return;
    // Set back when the report closes, also when runModal throws; otherwise no later error could
    // open a report.
    const QScopedValueRollback<bool> reportOpen(m_reportOpen, true);
    const PrefilledReport prefilled = prefilledReport(message, formCaption, controlName);
    TfBugReport report(&m_host.hostWidget());
    report.clearReport();
    report.setDescription(prefilled.description);
    report.setIssue(prefilled.issue);
    report.setCaptureFile(capture);
    report.onSend = [this](TfBugReport& r) { sendBugReport(m_ctx, r); };
    runModal(m_ctx, report);
}

void ErrorCapture::logError(const QString& message)
{
    try {
        LogIt(m_ctx, message);
    } catch (const std::exception& e) {
        if (m_logFailureReported) return;
        m_logFailureReported = true;
        std::fprintf(stderr, "Vellora: the activity log cannot be written (%s); errors are shown but not logged\n",
                     e.what());
    }
}

void ErrorCapture::deleteDamagedThemePicture(const QString& message, const QString& controlName)
{
    // A file is deleted only when everything fits: the new tribute page is active, the theme tree
    // had the focus, the message starts with "jpeg error" in upper or lower case, and the preview
    // panel names an existing file. An error from elsewhere must not cost the user a picture.
    if (m_host.activePageName() != page_names::kNewTribute || controlName != theme_preview::kTree) return;
    if (!message.toLower().startsWith(QLatin1String("jpeg error"))) return;
    const QWidget* panel = m_host.hostWidget().findChild<QWidget*>(theme_preview::kPanel);
    if (!panel) return;
    const QString picture = panel->property(theme_preview::kPicturePathProperty).toString();
    if (!picture.isEmpty() && QFileInfo::exists(picture)) QFile::remove(picture);
}

std::function<void(const QString& message)> installErrorCapture(AppContext& ctx, TfMain& main)
{
    main.settingsDialog()->bugReportSender = [&ctx](TfBugReport& report) { sendBugReport(ctx, report); };
    // Shared because std::function needs a target it can copy and ErrorCapture cannot be copied;
    // every copy of the handler then uses the same m_reportOpen and m_logFailureReported.
    auto capture = std::make_shared<ErrorCapture>(ctx, main);
    QPointer<TfMain> window(&main);
    // Nothing above the handler would catch what it raised: the program would end.
    return [capture, window, &ctx](const QString& message) {
        try {
            if (window) {
                capture->ApplicationEvents1Exception(message);
            } else {  // the main window is gone: nothing left to report from
                // The host that the capture refers to no longer exists here, so logError is used,
                // which needs the context alone.
                capture->logError(message);
                ctx.dialogs->error(message);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Vellora: an error could not be reported (%s): %s\n", e.what(), qPrintable(message));
        } catch (...) {
            std::fprintf(stderr, "Vellora: an error could not be reported: %s\n", qPrintable(message));
        }
    };
}

} // namespace vl
