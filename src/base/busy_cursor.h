#pragma once

#include "base/app_context.h"

namespace vl {

// The hourglass for as long as the guard lives, however the work ends (an exception included).
class BusyCursor {
public:
    explicit BusyCursor(AppContext& ctx, bool wanted = true) : m_ctx(ctx), m_on(wanted)
    {
        if (m_on) m_ctx.window.setBusyCursor(true);
    }
    ~BusyCursor()
    {
        if (m_on) m_ctx.window.setBusyCursor(false);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    AppContext& m_ctx;
    bool m_on;
};

} // namespace vl
