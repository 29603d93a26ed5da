#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// Opening documents and starting programs. Never through /bin/sh: programs get an argument vector.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a document, folder or URL with the desktop's handler.
    virtual bool open(const QString& documentOrUrl) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments, const QString& workDir,
                              bool hidden) = 0;
    // Starts an unquoted Windows-style command line (see splitCommandLine).
    virtual bool startCommandLine(const QString& commandLine, const QString& workDir) = 0;
};

struct SplitCommandLine {
    QString program;
    QStringList arguments;
};

// Windows' rule for an unquoted command line: the program is the shortest prefix ending before a
// blank (or the whole line) that names an executable file; a quoted program is taken as quoted.
// The rest is split into arguments by Windows' quoting rules (blanks separate, "..." groups,
// backslashes escape quotes only before a quote). Empty program when nothing matches.
SplitCommandLine splitCommandLine(const QString& commandLine);
// Only the argument-splitting half, exposed for tests.
QStringList splitWindowsArguments(const QString& text);

class SystemShell final : public Shell {
public:
    bool open(const QString& documentOrUrl) override;
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workDir,
                      bool hidden) override;
    bool startCommandLine(const QString& commandLine, const QString& workDir) override;
};

} // namespace vl
