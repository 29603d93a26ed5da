/*
 * Derives file locations from two roots, the data folder in settings.AppDir and the folder of the
 * executable, and sets both up at start. Until locateDataFolder has run, the AppDir-based paths
 * are bare relative names.
 */
#include "base/program_files.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "platform/app_paths.h"
#include "platform/shared_log_file.h"

namespace vl {

QString logFilePath(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("log.log"); }
QString protocolLogFilePath(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("protocol.log"); }
QString journalFilePath(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("events.log"); }
QString configFilePath(const AppContext& ctx) { return configFilePath(ctx.settings.AppDir); }
QString configFilePath(const QString& dataDir) { return dataDir + QStringLiteral("vl.cfg"); }
QString tempFolder(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("Temp/"); }

QString workingAttachmentsRoot(const AppContext& ctx) { return tempFolder(ctx) + QStringLiteral("temp_attaches/"); }

QString thumbnailCacheFolder(const QString& appDir) { return appDir + QStringLiteral("Temp/Thumbs/"); }

QString programFolder(const AppContext& ctx) { return withTrailingSeparator(ctx.executableDir); }

void locateDataFolder(AppContext& ctx)
{
    ctx.settings.AppDir = programDataFolder(ctx.executableDir);
}

void locateProgram(AppContext& ctx)
{
    ctx.executableDir = appDirOfExecutable();
    locateDataFolder(ctx);
    // Must be set before InstallConfig::load, which is given the protector, and after
    // locateDataFolder, because the message goes to a log under AppDir. The lambda holds ctx by
    // reference, so the context must stay at its address while the protector can call it.
    ctx.protector.onKeyReplaced = [&ctx](const QString& message) { LogIt(ctx, message); };
    ctx.install = InstallConfig::load(ctx.executableDir, ctx.protector);
    if (ctx.install.protocolLog) ctx.protocolLog->open(protocolLogFilePath(ctx));
}

void appendToFile(const QString& path, const QByteArray& text)
{
    shared_log::append(path, text);
}

} // namespace vl
