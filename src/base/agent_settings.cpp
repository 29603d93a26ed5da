/*
 * Fills the service session and the agent's settings from the registry and the configuration file.
 * loadAgentSettings() reads everything; reloadCheckSettings() reads again just the values that
 * steer a check, and needs MainDataDir to be set already.
 */
#include "base/agent_settings.h"

#include "base/app_context.h"
#include "base/program_files.h"
#include "base/settings_store.h"

#include "platform/app_paths.h"
#include "platform/ini_file.h"

namespace vl {

bool loadAgentSettings(AppContext& ctx, AgentSettings& out)
{
    try {
        RegistryKey account = ctx.registry.openKey(store_keys::kAccountKey);
        ServiceSession& session = ctx.session;
        session.UserPassword = ctx.protector.UnprotectValue(account.readString(QStringLiteral("P")));
        session.UserId = account.readInteger(QStringLiteral("ui"));
        session.AccountFtpAddress = ctx.protector.UnprotectValue(account.readString(QStringLiteral("fa")));
        session.AccountFtpUser = ctx.protector.UnprotectValue(account.readString(QStringLiteral("fu")));
        session.AccountFtpPassword = ctx.protector.UnprotectValue(account.readString(QStringLiteral("fp")));
        session.AccountFtpDir = account.readString(QStringLiteral("fd"));

        RegistryKey product = ctx.registry.openKey(store_keys::kProductKey);
        out.MainAppDir = withTrailingSeparator(product.readString(QStringLiteral("Path")));
        // The order matters: this folder derives from MainAppDir, and both the reload and the
        // default folder below look for the configuration file in it.
        out.MainDataDir = programDataFolder(out.MainAppDir);
        reloadCheckSettings(ctx, out);
        out.DefaultFolder =
            IniFile(configFilePath(out.MainDataDir)).readString(QStringLiteral("Data"), QStringLiteral("Dir"));
        return true;
    } catch (const std::exception&) {
        // Fields read before the error keep their new values, so after false the session and the
        // settings may be half filled.
        return false;
    }
}

void reloadCheckSettings(AppContext& ctx, AgentSettings& settings)
{
    // Opened anew at each call, so a changed setting takes effect at the next check without a
    // restart.
    RegistryKey product = ctx.registry.openKey(store_keys::kProductKey);
    settings.AutoDownload = readAutoDownload(product);
    const IniFile ini(configFilePath(settings.MainDataDir));
    settings.CheckInterval = ini.readInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), 10);
    // Only negative values fall back to 10 minutes; 0 is kept, because it switches the check timer
    // off.
    if (settings.CheckInterval < 0) settings.CheckInterval = 10;
}

} // namespace vl
