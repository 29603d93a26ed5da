#include "frame/password_check.h"

#include "base/app_context.h"
#include "service/session_login.h"

namespace vl {

bool adminPasswordAccepted(AppContext& ctx, const QString& entry)
{
    const QString& serviceCode = ctx.install.serviceCode;
    if (!serviceCode.isEmpty() && entry == serviceCode) return true;
    const AppSettings& s = ctx.settings;
    if (!s.AdminPasswordUnopenable) return entry == s.AdminPassword;

    if (entry.isEmpty() || ctx.session.UserName.isEmpty()) return false;
    // The check reports its own state in the login panel; a password box must not change it.
    const QString loginState = ctx.status.text(StatusBarTexts::LoginState);
    const bool accepted = CheckLogin_db(ctx, ctx.session.UserName, entry);
    ctx.status.set(StatusBarTexts::LoginState, loginState);
    return accepted;
}

} // namespace vl
