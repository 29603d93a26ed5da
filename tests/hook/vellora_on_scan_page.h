#pragma once

#include "frame/vellora_program.h"

#include <QString>

#include <memory>

namespace vl {
struct AppContext;
}

namespace vl::test {

// The main program running in this process from `folder` (the instance lock held), past its start and
// showing its scan page; a scan it starts is counted instead of run. Another start of it finds it.
struct VelloraOnScanPage {
    VelloraOnScanPage(AppContext& ctx, const QString& folder);
    std::unique_ptr<VelloraProgram> program;
    int scans = 0;
};

} // namespace vl::test
