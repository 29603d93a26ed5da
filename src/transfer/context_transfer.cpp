#include "context_transfer.h"

#include "base/activity_log.h"
#include "base/app_context.h"

namespace vl {

TransferEnvironment transferEnvironment(AppContext& ctx)
{
    return TransferEnvironment{*ctx.dialogs, *ctx.clock, ctx.transfer,
                               [&ctx](const QString& message) { LogIt(ctx, message); }, ctx.OnFTPProgress, {},
                               ctx.protocolLog};
}

} // namespace vl
