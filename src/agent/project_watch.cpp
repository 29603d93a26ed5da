/*
 * Turns the service's list of waiting files into downloads, tray signals and one closing notice. A
 * timer tick or a menu command enters CheckProjects1Click(), which parses the lines, works out a
 * local path for a file and passes it to download(); a "Recent Projects" item joins at the same
 * download(). Events keep arriving during a transfer, so these entries ask idle() first, and
 * download() sets m_state.Busy, which its caller clears. The finished notice is kept in m_state,
 * where both ticks find it and repeat it until it is acknowledged or its time is over.
 */
#include "project_watch.h"

#include "tray_texts.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/busy_cursor.h"
#include "base/event_journal.h"
#include "completed/completed_paths.h"
#include "platform/tray.h"
#include "service/download_routines.h"
#include "service/http_channel.h"
#include "transfer/context_transfer.h"
#include "transfer/download_target.h"
#include "transfer/ftp_jobs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace vl {

namespace {

constexpr int kCompletedBalloonSeconds = 10;
// The time of the whole notice, not of one balloon: repeats share it.
constexpr int kFinishedBalloonSeconds = 50;

// A menu caption shows the text as it is: "&" would otherwise mark a shortcut key.
QString menuCaption(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Dynamic properties through which rebuildRecentProjects() hands a file to RecentProjects1Click().
// The file id travels in the action's data() instead.
const char* const kServerFolder = "vl_serverFolder";
const char* const kFileName = "vl_fileName";
const char* const kProjectId = "vl_projectId";
const char* const kCaseCover = "vl_caseCover";
const char* const kTag = "vl_tag";  // 4: the DVD burn file, 5: any other

} // namespace

ProjectWatch::ProjectWatch(AppContext& ctx, AgentSettings& settings, AgentState& state, Tray& tray, QTimer& checkTimer)
    : m_ctx(ctx), m_settings(settings), m_state(state), m_tray(tray), m_checkTimer(checkTimer)
{
}

bool ProjectWatch::idle() const
{
    // Without an HTTP client the watch counts as not idle, so no check starts.
    return !m_state.Busy && m_ctx.httpClient && !m_ctx.httpClient->busy();
}

void ProjectWatch::armCheckTimer(QTimer& timer, int checkIntervalMinutes)
{
    // A zero interval would tick without pause; the check then runs only from the menu.
    timer.setInterval(checkIntervalMinutes * 60000);
    // start() on a running timer begins the interval anew, so a check from the menu also puts off
    // the next tick: with 10 minutes, by a full 600000 ms.
    if (checkIntervalMinutes > 0)
        timer.start();
    else
        timer.stop();
}

void ProjectWatch::CheckProjects1Click(CheckMode mode)
{
    // Must come before anything is touched: a second run would otherwise change the tray and the
    // state under the download in progress.
    if (!idle()) return;
    reloadCheckSettings(m_ctx, m_settings);
    armCheckTimer(m_checkTimer, m_settings.CheckInterval);

    m_tray.setIcon(TrayIcon::Checking);
    m_tray.setToolTip(tray_texts::kChecking);
    bool allGood = true;
    bool keepToolTip = false;
    bool announced = false;  // the loop ended at an announcement: no "Download finished"

    QStringList lines;
    if (!GetUser_Projects_Files_for_Dload_db(m_ctx, lines)) {
        endOfWork();
        return;
    }
    if (lines.isEmpty()) {
        // A timer check stays silent here; a dialog at each tick would disturb the user.
        if (mode != CheckMode::Timer) m_ctx.dialogs->info(tray_texts::kNoCompletedProjects);
        endOfWork();
        return;
    }

    const CompletedFiles waiting = waitingFilesOf(lines);
    for (const QString& refusal : waiting.refused) LogIt(m_ctx, refusal);
    // A refused line does not stop the other files, but it rules out the "Download finished"
    // notice for this run.
    if (!waiting.refused.isEmpty()) allGood = false;

    for (const CompletedFile& file : waiting.files) {
        // Remembered before the mode is looked at, so an announcement without a download also sets
        // them. After files of projects A and then B, the finished balloon names B.
        m_state.LastIsVideo = file.isVideo;
        m_state.LastProjectName = file.projectName;
        // Without automatic download one balloon for the first waiting file is enough; the break
        // leaves the rest for later checks.
        if (mode == CheckMode::Timer && !m_settings.AutoDownload) {
            m_tray.setToolTip(tray_texts::projectCompletedToolTip(file.projectName));
            m_tray.showBalloon(tray_texts::kAgentTitle, tray_texts::projectCompletedBalloon(file.projectName),
                               kCompletedBalloonSeconds);
            announced = true;
            break;
        }
        if (mode == CheckMode::CheckOnly) {
            m_tray.setToolTip(tray_texts::projectCompletedToolTip(file.projectName));
            // The tooltip is the only answer "Check Projects" gives when files wait, so it must
            // outlast the reset at the end.
            announced = keepToolTip = true;
            break;
        }
        // No path means there is no default folder. That holds for the files that follow too, so
        // the run ends instead of going on.
        const std::optional<QString> localPath = localPathOf(m_settings.DefaultFolder, file.serverFolder, file.fileName);
        if (!localPath) {
            LogIt(m_ctx, QStringLiteral("No default folder to download \"%1\" into").arg(file.fileName));
            allGood = false;
            break;
        }
        // A raised error or a file another program is writing goes on with the next file; the file
        // is not reported, so it waits for the next check. Neither ends in "Download finished".
        const Outcome outcome = download(file, *localPath, file.projectName);
        if (outcome != Outcome::Downloaded) allGood = false;
        if (outcome == Outcome::Failed) break;
    }

    if (!announced && allGood) announceFinished();
    // Busy has stayed set between the files, so no event could start a second run there. It is
    // cleared here, once the loop is over.
    m_state.Busy = false;
    m_tray.setIcon(TrayIcon::Idle);
    if (!keepToolTip) m_tray.setToolTip(tray_texts::kAgentTitle);
}

ProjectWatch::Outcome ProjectWatch::download(const CompletedFile& file, const QString& localPath,
                                             const QString& projectName)
{
    const bool video = file.isVideo == 1;
    // Tested before the tray, the cursor and Busy change, so this way out has nothing to restore.
    if (DownloadTarget::isBeingWritten(localPath)) {
        LogIt(m_ctx, QStringLiteral("Not downloaded now, tried again at the next check: ")
                         + DownloadTarget::beingWrittenMessage(localPath).section(QStringLiteral("\r\n"), 0, 0));
        return Outcome::BeingWritten;
    }
    try {
        QDir().mkpath(QFileInfo(localPath).absolutePath());
        m_tray.setIcon(TrayIcon::Downloading);
        m_tray.setToolTip(tray_texts::downloadingToolTip(projectName, localPath));
        BusyCursor busy(m_ctx);
        // Set before transferEnvironment() is called with the context, and for each download, so a
        // changed downloadRegime counts from the next file on.
        m_ctx.transfer = downloadRegime;
        // Not cleared on any way out of this method: the caller does that after its last file.
        m_state.Busy = true;
        TransferEnvironment env = transferEnvironment(m_ctx);
        const ServiceSession& account = m_ctx.session;
        const bool downloaded =
            FTPJob_DownloadFile(env, remoteFilePath(account.AccountFtpDir, file.serverFolder, file.fileName), localPath,
                                account.AccountFtpAddress, account.AccountFtpUser, account.AccountFtpPassword);
        if (!downloaded) {
            Log_Event(m_ctx, video ? Event::DvdDownloadFailed : Event::ArtworkDownloadFailed);
            m_tray.setIcon(TrayIcon::Idle);
            return Outcome::Failed;
        }
        Log_Event(m_ctx, video ? Event::DvdDownloaded : Event::ArtworkDownloaded);
        // Reported only once the file has arrived. An exception from here still ends as Raised, so
        // the run does not count as all good.
        SaveProjectDownload_db(m_ctx, file.projectId, file.fileId, file.isVideo, file.isCaseCover);
        m_tray.setIcon(TrayIcon::DownloadDone);
        return Outcome::Downloaded;
    } catch (const std::exception& error) {
        LogIt(m_ctx, error);
        m_tray.setIcon(TrayIcon::Idle);
        return Outcome::Raised;
    }
}

void ProjectWatch::repeatFinishedNotice()
{
    // Measured from the first showing, not from the last repeat. 20500 ms after it, 50000 - 20500
    // = 29500 ms are left.
    const qint64 left = kFinishedBalloonSeconds * 1000LL - (m_ctx.clock->ticksMs() - m_state.NoticeShownAtMs);
    if (left <= 0) {
        // Running out of time counts as an answer, which stops both ticks from repeating the
        // notice.
        m_state.NoticeAcknowledged = true;
        return;
    }
    // Rounded up to whole seconds: 29500 ms gives 30, and a last 1 ms gives 1 rather than a
    // balloon of 0 seconds.
    m_tray.showBalloon(tray_texts::kAgentTitle, tray_texts::downloadFinishedBalloon(m_state.LastProjectName),
                       int((left + 999) / 1000));
}

void ProjectWatch::announceFinished()
{
    // All three fields must be set before the call below, which reads the start time; a stale one
    // could end the notice at once.
    m_state.FinishedNoticePending = true;
    m_state.NoticeAcknowledged = false;
    m_state.NoticeShownAtMs = m_ctx.clock->ticksMs();
    repeatFinishedNotice();
}

void ProjectWatch::endOfWork()
{
    m_state.Busy = false;
    m_tray.setIcon(TrayIcon::Idle);
    m_tray.setToolTip(tray_texts::kAgentTitle);
}

void ProjectWatch::Timer1Timer(const std::function<void()>& afterCheck)
{
    // An exception must not leave a timer's slot and reach Qt's event loop. One raised by the
    // check also skips afterCheck.
    try {
        if (!idle()) return;
        if (m_state.FinishedNoticePending && !m_state.NoticeAcknowledged) repeatFinishedNotice();
        CheckProjects1Click(CheckMode::Timer);
        // Asked again because the check may have let other work start while its events were
        // flowing.
        if (idle() && afterCheck) afterCheck();
    } catch (const std::exception& error) {
        LogIt(m_ctx, error);
    }
}

void ProjectWatch::Timer2Timer()
{
    if (idle() && m_state.FinishedNoticePending && !m_state.NoticeAcknowledged) repeatFinishedNotice();
}

void ProjectWatch::rebuildRecentProjects(QMenu& recentProjects)
{
    // The project submenus belong to "Recent Projects": clear() alone would keep them all.
    for (QAction* item : recentProjects.actions()) delete item->menu();
    // Emptied before the request, so a failed request leaves an empty menu and not outdated items.
    recentProjects.clear();
    QStringList lines;
    if (!GetUser_Projects_Files_for_Dload_All_db(m_ctx, lines)) return;
    const CompletedFiles downloadable = downloadableFilesOf(lines);
    for (const QString& refusal : downloadable.refused) LogIt(m_ctx, refusal);

    qint64 previousProject = 0;
    QMenu* project = nullptr;
    for (const CompletedFile& file : downloadable.files) {
        // Only neighbours are compared, so the files of a project must stand together: ids 7, 7, 9
        // give two submenus, but 7, 9, 7 would give three. The test for a null project opens the
        // first submenu even when the first id is 0.
        if (!project || file.projectId != previousProject) {
            project = recentProjects.addMenu(menuCaption(file.serverFolder));
            project->menuAction()->setData(file.projectId);
        }
        QAction* item = project->addAction(menuCaption(file.fileName));
        item->setData(file.fileId);
        item->setProperty(kTag, file.isVideo == 1 ? 4 : 5);
        item->setProperty(kProjectId, file.projectId);
        item->setProperty(kCaseCover, file.isCaseCover);
        // The names are kept as they are, because the captions have their "&" doubled and cannot
        // serve as path parts.
        item->setProperty(kServerFolder, file.serverFolder);
        item->setProperty(kFileName, file.fileName);
        previousProject = file.projectId;
    }
}

void ProjectWatch::RecentProjects1Click(const QAction& fileItem)
{
    // Only file items carry the tag; an action without it, such as a submenu's own, is ignored.
    if (!fileItem.property(kTag).isValid() || !idle()) return;
    const bool video = fileItem.property(kTag).toInt() == 4;
    m_state.LastIsVideo = video ? 1 : 0;

    // All values are copied out of the item before the download starts, so the transfer does not
    // depend on the menu item.
    CompletedFile file;
    file.projectId = fileItem.property(kProjectId).toLongLong();
    file.fileId = fileItem.data().toLongLong();
    file.isVideo = video ? 1 : 0;
    file.isCaseCover = fileItem.property(kCaseCover).toInt();
    file.serverFolder = fileItem.property(kServerFolder).toString();
    file.fileName = fileItem.property(kFileName).toString();
    if (const auto localPath = localPathOf(m_settings.DefaultFolder, file.serverFolder, file.fileName))
        if (download(file, *localPath, m_state.LastProjectName) == Outcome::Downloaded) announceFinished();
    // Runs after each outcome, also when there was no local path, and clears the Busy that
    // download() left set.
    endOfWork();
}

} // namespace vl
