#pragma once

#include "transfer_settings.h"

namespace vl {

struct AppContext;

// The transfer environment of a program: its dialogs, clock, process-wide transfer settings, activity
// log, progress hook and kind of FTP connection. The context must have its dialogs and outlive the
// environment.
TransferEnvironment transferEnvironment(AppContext& ctx);

// A new FTP connection of the program's kind; raises an error when the program has none.
std::unique_ptr<FtpConnection> newFtpConnection(const AppContext& ctx);

} // namespace vl
