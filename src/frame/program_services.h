#pragma once

#include "scanning/twain_component.h"

#include <memory>

namespace vl {

struct AppContext;

// The main program's process-wide services, built once at start-up and handed to what uses them: the
// service's HTTP client and the login check's client (kept in the context, where the service routines
// find them) and the scanner component. The windows only use them; none of them owns one.
class ProgramServices final {
public:
    explicit ProgramServices(AppContext& ctx);
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    twain::TwainComponent& scanner() const { return *m_scanner; }

private:
    std::unique_ptr<twain::TwainComponent> m_scanner;
};

} // namespace vl
