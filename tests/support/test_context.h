#pragma once

#include "scripted_dialogs.h"
#include "test_env.h"

#include "base/app_context.h"
#include "platform/clock.h"

#include <memory>

namespace vl::test {

// A context on a private machine (TestEnv): program folder env.appDir(), scripted dialogs, and a
// fixed clock at 2026-02-28 13:04:05.678 unless told otherwise, FTP in this process. The env must
// outlive the context.
struct TestContext {
    explicit TestContext(const TestEnv& env);

    std::unique_ptr<AppContext> ctx;
    ScriptedDialogs* dialogs = nullptr;  // owned by ctx
    FixedClock* clock = nullptr;         // owned by ctx

    AppContext& operator*() { return *ctx; }
    AppContext* operator->() { return ctx.get(); }
};

} // namespace vl::test
