/*
 * Runs an update check as the window's update routine, from the version file to the started
 * updater. btn_updateClick has the published version read into m_offered, asks the user and hands
 * over to downloadAndStart, which fetches the updater and has verifiedCopy check it. m_offered
 * links the two halves: the signature must cover the version that was offered, so
 * newerVersionPublished has to run first. A failed fetch, check or start ends in a log line or an
 * event, while an unreadable version number throws.
 */
#include "frame/update_check.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/event_journal.h"
#include "base/program_files.h"
#include "frame/update_version.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_signature.h"
#include "platform/vl_error.h"
#include "service/http_channel.h"
#include "transfer/context_transfer.h"
#include "transfer/ftp_address.h"
#include "transfer/ftp_helpers.h"
#include "transfer/ftp_jobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <memory>

namespace vl {

namespace {

void clearJobPanel(AppContext& ctx)
{
    ctx.status.set(StatusBarTexts::CurrentJob, QString());
}

// readAll() has no failure result of its own, so error() is tested after it. `why` is written only
// on failure and otherwise keeps the caller's text.
bool readUpdater(const QString& path, QByteArray& bytes, QString& why)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (file.isOpen() && file.error() == QFileDevice::NoError) return true;
    why = QStringLiteral("the download cannot be read");
    return false;
}

// The verified updater, written where no other user can change it before it starts.
QString privateCopy(const QByteArray& bytes, QString& why)
{
    // The path is joined to the file name as it stands, so it must end in a separator; an empty
    // one means there is no folder to use.
    const QString folder = privateFolder(update_files::kPrivateFolder);
    if (folder.isEmpty()) {
        why = QStringLiteral("no private folder to start it from");
        return {};
    }
    try {
        // Mode 0700 lets the owner read, write and run the file and gives others nothing; without
        // the execute bit it could not be started.
        replaceFileAtomically(folder + update_files::kUpdater, bytes, 0700);
    } catch (const VlError& e) {
        why = e.message();
        return {};
    }
    return folder + update_files::kUpdater;
}

} // namespace

void UpdateCheck::btn_updateClick()
{
    deleteLeftovers();
    m_ctx.status.set(StatusBarTexts::CurrentJob, QStringLiteral("checking for new version"));
    if (!newerVersionPublished()) {
        clearJobPanel(m_ctx);
        return;
    }
    if (!m_ctx.dialogs->askYesNo(QStringLiteral("There is an update available!\r\nDownload now?"))) {
        clearJobPanel(m_ctx);
        return;
    }
    m_ctx.dialogs->info(QStringLiteral("The update download will start after you close this message.\r\n"
                                       "Please wait while the download completes.\r\n"
                                       "The update will start automatically after that!"));
    downloadAndStart();
}

// A file that exists but cannot be removed ends the pass, and the names after it are left alone.
// Nothing is reported and the check goes on.
void UpdateCheck::deleteLeftovers()
{
    for (const QString& name : update_files::kLeftovers) {
        const QString path = tempFolder(m_ctx) + name;
        if (QFileInfo::exists(path) && !QFile::remove(path)) return;
    }
}

bool UpdateCheck::newerVersionPublished()
{
    QDir().mkpath(tempFolder(m_ctx));
    const QString path = tempFolder(m_ctx) + update_files::kVersionFile;
    QFile file(path);
    // Truncating before the request empties a version file left by an earlier check.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const HttpResult reply = m_ctx.httpClient ? m_ctx.httpClient->get(m_ctx.install.updateVersionUrl) : HttpResult{};
    if (!reply.ok) {
        LogIt(m_ctx, reply.errorText + QStringLiteral("\r\nFailed : ") + QString::number(reply.statusCode)
                         + QLatin1Char(' ') + reply.reasonPhrase);
        file.close();
        clearJobPanel(m_ctx);
        return false;
    }
    file.write(reply.body);
    file.close();

    QByteArray content;
    if (file.open(QIODevice::ReadOnly)) {
        content = file.readAll();
        file.close();
        file.remove();
    }
    // An empty or non-numeric reply throws here and leaves m_offered as it was. With 5.1 running,
    // 5.2 and 6.0 count as newer; 5.1 and 4.9 do not.
    m_offered = readUpdateVersion(content);
    return m_offered.isNewerThan(m_ctx.settings.MajorVersion, m_ctx.settings.MinorVersion);
}

void UpdateCheck::downloadAndStart()
{
    Log_Event(m_ctx, Event::UpdateDownloadStarted);
    const InstallConfig& install = m_ctx.install;
    const QString temp = tempFolder(m_ctx);
    const QString updater = temp + update_files::kUpdater;
    const QString signature = temp + update_files::kUpdaterSignature;
    TransferEnvironment env = transferEnvironment(m_ctx);
    const bool downloaded = FTPJob_DownloadFile(env, install.updateFtpFile, updater, install.updateFtpAddress,
                                                install.updateFtpUser, install.updateFtpPassword);
    if (!downloaded) {
        Log_Event(m_ctx, Event::UpdateDownloadFailed);
        return;
    }
    // The user was told the update would start: one that does not is said, and the program stays.
    const QString verified = verifiedCopy(updater, signature);
    if (verified.isEmpty()) {
        Log_Event(m_ctx, Event::UpdateDownloadFailed);
        m_ctx.dialogs->error(QStringLiteral("The update could not be verified and was not started."));
        return;
    }
    // chopped(1) drops the separator that temp ends in, which the path joins above need.
    if (!m_ctx.shell->startProgram(verified, {}, temp.chopped(1), false)) {
        Log_Event(m_ctx, Event::UpdateDownloadFailed);
        LogIt(m_ctx, QStringLiteral("The update ") + verified + QStringLiteral(" could not be started"));
        m_ctx.dialogs->error(QStringLiteral("The update could not be started."));
        return;
    }
    Log_Event(m_ctx, Event::UpdateStarted);
    // The window closes only after the updater has started; the earlier returns leave it open. An
    // empty callback is skipped.
    if (m_closeMainWindow) m_closeMainWindow();
}

// The signature is fetched beside the updater from the same account. The updater is read once; the
// bytes that verify are written to the private folder, and that copy is what starts. Returns its path,
// or empty when the check fails (the download is deleted then).
QString UpdateCheck::verifiedCopy(const QString& updater, const QString& signature)
{
    const InstallConfig& install = m_ctx.install;
    // For "pub/win/setup.exe" the slash is at 7, giving the folder "pub/win" and the name
    // "setup.exe.sig". Without a slash the index is -1, so the folder is empty and mid(0) keeps
    // the whole name.
    const qsizetype slash = install.updateFtpFile.lastIndexOf(QLatin1Char('/'));
    const QString remoteFolder = slash < 0 ? QString() : install.updateFtpFile.left(slash);
    const QString remoteName = install.updateFtpFile.mid(slash + 1) + QStringLiteral(".sig");
    const FtpHostPort server = ftpHostPort(install.updateFtpAddress);
    // Stands for a failed signature download; the later steps get the same string for their own
    // reason.
    QString why = QStringLiteral("no signature");
    QByteArray bytes;
    QString copy;
    // A step runs only if the one before it succeeded, so `bytes` is filled before it is checked,
    // and the copy is written only from bytes that verified.
    if (FtpDownloadFile(*newFtpConnection(m_ctx), server.host, install.updateFtpUser, install.updateFtpPassword,
                        server.port, remoteFolder, remoteName, signature, nullptr, m_ctx.protocolLog)
        && readUpdater(updater, bytes, why)
        && verifySignature(signedUpdateContent(m_offered, bytes), signature, install.updatePublicKey, why))
        copy = privateCopy(bytes, why);
    // Both temporary files go whatever the outcome, since the private copy is what starts.
    QFile::remove(updater);
    QFile::remove(signature);
    if (copy.isEmpty()) LogIt(m_ctx, QStringLiteral("The downloaded update was not started: ") + why);
    return copy;
}

void installUpdateCheck(AppContext& ctx, PageHost& host)
{
    QWidget* window = &host.hostWidget();
    // The routine's lambda shares ownership of the check and so keeps it alive while registered.
    // The check holds ctx by reference and the window by plain pointer, so both must outlive its
    // use.
    auto check = std::make_shared<UpdateCheck>(ctx, [window] { window->close(); });
    host.setRoutine(routine_names::kUpdate, [check] { check->btn_updateClick(); });
}

} // namespace vl
