/*
 * Fills a fresh AppContext with test doubles and keeps raw pointers to the two that tests steer.
 */
#include "test_context.h"

#include "transfer/ftp_client.h"

namespace vl::test {

TestContext::TestContext(const TestEnv& env) : ctx(std::make_unique<AppContext>())
{
    ctx->executableDir = env.appDir();
    ctx->settings.AppDir = env.appDir();
    auto scripted = std::make_unique<ScriptedDialogs>();
    // Taken before the move, which leaves `scripted` null.
    dialogs = scripted.get();
    ctx->dialogs = std::move(scripted);
    auto fixed = std::make_unique<FixedClock>(QDateTime(QDate(2026, 2, 28), QTime(13, 4, 5, 678)));
    clock = fixed.get();
    ctx->clock = std::move(fixed);
    ctx->newFtpConnection = makeFtpClient;
}

} // namespace vl::test
