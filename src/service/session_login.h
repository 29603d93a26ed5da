#pragma once

#include <QString>

namespace vl {

struct AppContext;

// The start-up and Connect login flow: fills the login dialog (ctx.window.loginDialog) with the stored
// user name and password, shows it when asked, reads the fields back whatever the dialog's result,
// then checks them lightly and, when they pass, saves the settings and runs the full login.
// Returns true when the light check passed.
bool LoginToService(AppContext& ctx, bool showDialog);

// The light login check on the second client (ctx.loginClient): true when the service accepts the
// user name and password. Connection failures are shown and logged; a refused login is silent.
bool CheckLogin_db(AppContext& ctx, const QString& user, const QString& password);

// The full login on the main client: fills the session's account id, FTP space, mail values and
// notification addresses and stores them. Every failure is shown; the session then keeps what the
// store and the reply had given so far, and UserId stays 0.
bool GetUserData_db(AppContext& ctx);

// Sends the funeral home's details to the service after a fresh full login.
bool SaveUserData_db(AppContext& ctx);

// The login state texts of the first status panel.
QString loggedInText(const QString& siteName, const QString& userName);
QString notLoggedInText(const QString& siteName);

} // namespace vl
