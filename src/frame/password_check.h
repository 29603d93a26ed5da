#pragma once

#include <QString>

namespace vl {

struct AppContext;

// The administrator password dialog's OK: the entry opens the settings when it equals the admin
// password or, when the installation has one, the service code (exact, case-sensitive; an empty
// service code never matches). An admin password that no longer opens with this machine's key
// matches no entry, not even the empty one; instead the account's service password, checked with
// the login check against the service, lets its owner in to set a new one.
bool adminPasswordAccepted(AppContext& ctx, const QString& entry);

} // namespace vl
