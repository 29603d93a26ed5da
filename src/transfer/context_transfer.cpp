/*
 * Gathers what transfers need from the program's context and makes FTP connections through the
 * context's own factory.
 */
#include "context_transfer.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "platform/vl_error.h"

namespace vl {

TransferEnvironment transferEnvironment(AppContext& ctx)
{
    // The log callback keeps a reference to ctx, so it must not run after the context is gone.
    return TransferEnvironment{*ctx.dialogs, *ctx.clock, ctx.transfer,
                               [&ctx](const QString& message) { LogIt(ctx, message); }, ctx.OnFTPProgress, {},
                               ctx.protocolLog, ctx.newFtpConnection};
}

std::unique_ptr<FtpConnection> newFtpConnection(const AppContext& ctx)
{
    if (!ctx.newFtpConnection) throw VlError(QStringLiteral("This program has no FTP connection"));
    return ctx.newFtpConnection();
}

} // namespace vl
