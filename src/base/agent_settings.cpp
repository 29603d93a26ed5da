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
        if (!product.valueExists(QStringLiteral("AutoDownload")))
            product.writeBool(QStringLiteral("AutoDownload"), true);
        out.AutoDownload = product.readBool(QStringLiteral("AutoDownload"));

        const IniFile ini(out.MainAppDir + QStringLiteral("vl.cfg"));
        out.DefaultFolder = ini.readString(QStringLiteral("Data"), QStringLiteral("Dir"));
        out.CheckInterval = ini.readInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), 10);
        if (out.CheckInterval < 0) out.CheckInterval = 10;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vl
