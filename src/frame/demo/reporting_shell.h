#pragma once

#include "platform/shell.h"

#include <memory>

namespace vl {

// The tour's shell: passes every request on to the program's own shell and reports it first, so the
// run's report shows exactly what the agent, the burner and the desktop were given.
class ReportingShell final : public Shell {
public:
    explicit ReportingShell(std::unique_ptr<Shell> inner) : m_inner(std::move(inner)) {}

    bool open(const QString& documentOrUrl) override;
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workDir, bool hidden) override;
    bool startCommandLine(const QString& commandLine, const QString& workDir) override;

private:
    std::unique_ptr<Shell> m_inner;
};

} // namespace vl
