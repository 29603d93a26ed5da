#include "base/program_files.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "platform/app_paths.h"
#include "platform/shared_log_file.h"

namespace vl {

QString logFilePath(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("log.log"); }
QString journalFilePath(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("events.log"); }
QString configFilePath(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("vl.cfg"); }
QString tempFolder(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("Temp/"); }

QString workingAttachmentsRoot(const AppContext& ctx) { return tempFolder(ctx) + QStringLiteral("temp_attaches/"); }

QString thumbnailCacheFolder(const QString& appDir) { return appDir + QStringLiteral("Temp/Thumbs/"); }

void locateProgram(AppContext& ctx)
{
    ctx.executableDir = appDirOfExecutable();
    ctx.settings.AppDir = programDataFolder(ctx.executableDir);
    ctx.protector.onKeyReplaced = [&ctx](const QString& message) { LogIt(ctx, message); };
    ctx.install = InstallConfig::load(ctx.executableDir, ctx.protector);
}

void appendToFile(const QString& path, const QByteArray& text)
{
    shared_log::append(path, text);
}

} // namespace vl
