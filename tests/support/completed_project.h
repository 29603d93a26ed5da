#pragma once

#include <QString>

namespace vl {
struct AppContext;
}

namespace vl::test {

class RefServiceFixture;

// Registers a project of `name` in folder `ftpDir` for the session of `ctx` (the account `user` of
// `service`) and has the service produce it: its DVD file and its artwork file then wait in
// "<ftpDir>/Completed_Tribute/". Returns the project's id. Like RefServiceFixture, throws
// std::runtime_error when the registration is refused, so it serves the benchmarks too.
qint64 registerCompletedProject(AppContext& ctx, RefServiceFixture& service, const QString& user,
                                const QString& name, const QString& ftpDir);

} // namespace vl::test
