/*
 * Puts a report line behind each request to the wrapped shell: a method calls the inner shell,
 * then hands the answer to reported(), which writes the line and returns the same answer to the
 * caller.
 */
#include "frame/demo/reporting_shell.h"

#include "frame/demo/demo_screenshots.h"

namespace vl {

namespace {

// The request has already been made when this runs; `done` only chooses the ending of the line.
bool reported(const QString& kind, const QString& what, bool done)
{
    DemoScreenshots::report(kind, what + (done ? QStringLiteral(" (started)") : QStringLiteral(" (nothing to start it)")));
    return done;
}

} // namespace

bool ReportingShell::open(const QString& documentOrUrl)
{
    return reported(QStringLiteral("shell open"), documentOrUrl, m_inner->open(documentOrUrl));
}

bool ReportingShell::startProgram(const QString& program, const QStringList& arguments, const QString& workDir, bool hidden)
{
    return reported(QStringLiteral("shell start"), program, m_inner->startProgram(program, arguments, workDir, hidden));
}

bool ReportingShell::startCommandLine(const QString& commandLine, const QString& workDir)
{
    return reported(QStringLiteral("shell command line"), commandLine, m_inner->startCommandLine(commandLine, workDir));
}

} // namespace vl
