/*
 * Walks the theme catalogue and fetches the missing files of each theme, a preview and a second
 * file, into the theme's group folder. DownloadThemes1Click() leads the run and
 * fetchUnlessPresent() handles one file, answering whether it was there, fetched or failed. The
 * first failed fetch ends the run; the files already fetched stay and are found present next time.
 * m_state.Busy is shared with the project downloads, so neither starts during the other.
 */
#include "theme_download.h"

#include "tray_texts.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/busy_cursor.h"
#include "base/event_journal.h"
#include "platform/tray.h"
#include "service/catalogue_routines.h"
#include "service/http_channel.h"
#include "themes/theme.h"
#include "themes/theme_line.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_helpers.h"

#include <QDir>
#include <QFile>

namespace vl {

namespace {

constexpr int kFtpPort = 21;  // used when the account's address names no port of its own

} // namespace

ThemeDownload::ThemeDownload(AppContext& ctx, AgentSettings& settings, AgentState& state, Tray& tray)
    : m_ctx(ctx), m_settings(settings), m_state(state), m_tray(tray)
{
}

void ThemeDownload::DownloadThemes1Click(bool fromMenu)
{
    if (m_state.Busy || !m_ctx.httpClient || m_ctx.httpClient->busy()) return;
    m_tray.setToolTip(tray_texts::kCheckingThemes);
    int newThemes = 0;
    try {
        QStringList lines;
        if (GetThemes_db(m_ctx, lines)) {
            for (const QString& text : lines) {
                if (!isThemeLine(text)) continue;
                // Shutdown can be requested while a fetch lets events through, so it is looked at
                // before each theme.
                if (m_state.ShuttingDown) break;
                const ThemeLine line = parseThemeLine(text);
                // Checked before any name of the line becomes part of a local path. A refused line
                // costs only that theme.
                if (const QString problem = themeNameProblem(line); !problem.isEmpty()) {
                    LogIt(m_ctx, QStringLiteral("Theme line refused (%1): %2").arg(problem, text));
                    continue;
                }
                const QString group = themeGroupFolder(m_settings.MainDataDir, line.category, line.groupName);
                QDir().mkpath(group);
                const Fetch preview = fetchUnlessPresent(serverFolderOf(line.previewFolder), line.previewFileName, group);
                // A failed fetch counts too, since the theme was new; the "no new themes" dialog
                // then stays away.
                if (preview != Fetch::Present) ++newThemes;
                if (preview == Fetch::Failed) break;
                const Fetch second = fetchUnlessPresent(serverFolderOf(line.secondFolder), line.secondFileName, group);
                // Counts a theme once: if the preview was fetched as well, it has been counted
                // above. Preview present and second file fetched adds 1; both fetched also adds
                // just 1.
                if (second != Fetch::Present && preview == Fetch::Present) ++newThemes;
                if (second == Fetch::Failed) break;
            }
        }
        if (newThemes == 0 && fromMenu) m_ctx.dialogs->info(tray_texts::kNoNewThemes);
    } catch (const std::exception& error) {
        // A line that cannot be read (a category that is not a number) ends the run.
        LogIt(m_ctx, error);
    }
    // Reached after a break and after a caught error too, so a Busy set by a fetch does not
    // outlive the run.
    reset();
}

ThemeDownload::Fetch ThemeDownload::fetchUnlessPresent(const QString& serverFolder, const QString& fileName,
                                                       const QString& groupFolder)
{
    // Plain joining: groupFolder must end with its separator.
    const QString local = groupFolder + fileName;
    // A theme without this file has an empty name, which counts as present so that nothing is
    // requested for it.
    if (fileName.isEmpty() || QFile::exists(local)) return Fetch::Present;
    m_tray.setToolTip(tray_texts::downloadingThemeToolTip(fileName));
    // Set only when a fetch really starts; a run that finds each file on disk never becomes busy.
    m_state.Busy = true;
    BusyCursor busy(m_ctx);
    const ServiceSession& account = m_ctx.session;
    QString hostNotAvailable;
    const bool fetched =
        FtpDownloadFile(*newFtpConnection(m_ctx), account.AccountFtpAddress, account.AccountFtpUser,
                        account.AccountFtpPassword, kFtpPort, serverFolder, fileName, local, &hostNotAvailable,
                        m_ctx.protocolLog);
    if (!fetched) {
        if (!hostNotAvailable.isEmpty()) m_tray.setToolTip(hostNotAvailable);
        Log_Event(m_ctx, Event::ThemeFileDownloadFailed);
        return Fetch::Failed;
    }
    Log_Event(m_ctx, Event::ThemeFileDownloaded);
    return Fetch::Fetched;
}

void ThemeDownload::reset()
{
    m_state.Busy = false;
    m_tray.setIcon(TrayIcon::Idle);
    m_tray.setToolTip(tray_texts::kAgentTitle);
}

} // namespace vl
