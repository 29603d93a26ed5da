#pragma once

#include "transfer_settings.h"

namespace vl {

struct AppContext;

// The transfer environment of a program: its dialogs, clock, process-wide transfer settings, activity
// log and progress hook. The context must have its dialogs and outlive the environment.
TransferEnvironment transferEnvironment(AppContext& ctx);

} // namespace vl
