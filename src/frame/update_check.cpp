#include "frame/update_check.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "base/event_journal.h"
#include "base/program_files.h"
#include "frame/update_version.h"
#include "gui/main_pages.h"
#include "gui/page_host.h"
#include "platform/file_signature.h"
#include "service/http_client.h"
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
    return isNewerVersion(content, m_ctx.settings.MajorVersion, m_ctx.settings.MinorVersion);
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
    if (!downloaded || !updaterVerifies(updater, signature)) {
        Log_Event(m_ctx, Event::UpdateDownloadFailed);
        return;
    }
    Log_Event(m_ctx, Event::UpdateStarted);
    QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner | QFile::ExeUser);
    m_ctx.shell->startProgram(updater, {}, temp.chopped(1), false);
    if (m_closeMainWindow) m_closeMainWindow();
}

// Fetched beside the updater from the same account; an updater that fails the check is deleted.
bool UpdateCheck::updaterVerifies(const QString& updater, const QString& signature)
{
    const InstallConfig& install = m_ctx.install;
    const qsizetype slash = install.updateFtpFile.lastIndexOf(QLatin1Char('/'));
    const QString remoteFolder = slash < 0 ? QString() : install.updateFtpFile.left(slash);
    const QString remoteName = install.updateFtpFile.mid(slash + 1) + QStringLiteral(".sig");
    const FtpHostPort server = ftpHostPort(install.updateFtpAddress);
    QString why = QStringLiteral("no signature");
    const bool verified = FtpDownloadFile(server.host, install.updateFtpUser, install.updateFtpPassword, server.port,
                                          remoteFolder, remoteName, signature)
                          && verifyFileSignature(updater, signature, install.updatePublicKey, why);
    if (!verified) {
        QFile::remove(updater);
        QFile::remove(signature);
        LogIt(m_ctx, QStringLiteral("The downloaded update was not started: ") + why);
    }
    return verified;
}

void installUpdateCheck(AppContext& ctx, PageHost& host)
{
    QWidget* window = &host.hostWidget();
    auto check = std::make_shared<UpdateCheck>(ctx, [window] { window->close(); });
    host.setRoutine(routine_names::kUpdate, [check] { check->btn_updateClick(); });
}

} // namespace vl
