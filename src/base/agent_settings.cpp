#include "base/agent_settings.h"

#include "base/app_context.h"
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
        out.MainDataDir = programDataFolder(out.MainAppDir);
        reloadCheckSettings(ctx, out);
        out.DefaultFolder = IniFile(out.MainDataDir + QStringLiteral("vl.cfg")).readString(QStringLiteral("Data"), QStringLiteral("Dir"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void reloadCheckSettings(AppContext& ctx, AgentSettings& settings)
{
    RegistryKey product = ctx.registry.openKey(store_keys::kProductKey);
    if (!product.valueExists(QStringLiteral("AutoDownload"))) product.writeBool(QStringLiteral("AutoDownload"), true);
    settings.AutoDownload = product.readBool(QStringLiteral("AutoDownload"));
    const IniFile ini(settings.MainDataDir + QStringLiteral("vl.cfg"));
    settings.CheckInterval = ini.readInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), 10);
    if (settings.CheckInterval < 0) settings.CheckInterval = 10;
}

} // namespace vl
