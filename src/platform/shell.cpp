#include "shell.h"

#include "process_protection.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vl {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The program a candidate names, or empty: an executable regular file, or a bare name found on PATH
// (where Windows would search its program folders).
QString executableNamedBy(const QString& candidate)
{
    const QFileInfo file(candidate);
    if (file.isFile() && file.isExecutable()) return file.absoluteFilePath();
    if (!candidate.contains(QLatin1Char('/'))) return QStandardPaths::findExecutable(candidate);
    return {};
}

} // namespace

QStringList splitWindowsArguments(const QString& text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isBlank(c) && !inQuotes) {
            if (inArgument) arguments << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            qsizetype run = 0;
            while (i + run < text.size() && text[i + run] == QLatin1Char('\\')) ++run;
            const bool beforeQuote = i + run < text.size() && text[i + run] == QLatin1Char('"');
            // Backslashes are literal unless a quote follows: then pairs become one backslash and an
            // odd one makes the quote literal.
            current += QString(beforeQuote ? run / 2 : run, QLatin1Char('\\'));
            i += run - 1;
            if (beforeQuote && run % 2 == 1) {
                current += QLatin1Char('"');
                ++i;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else {
            current += c;
        }
    }
    if (inArgument) arguments << current;
    return arguments;
}

SplitCommandLine splitCommandLine(const QString& commandLine)
{
    const QString line = commandLine.trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        if (close < 0) return {line.mid(1), {}};
        return {line.mid(1, close - 1), splitWindowsArguments(line.mid(close + 1))};
    }

    // Candidates end at a blank (or at the end of the line); as on Windows, the first that names a
    // program wins, so "/opt/burn tool x" starts "/opt/burn" when both it and "/opt/burn tool" exist.
    for (qsizetype end = 1; end <= line.size(); ++end) {
        const bool endsCandidate = end == line.size() || (isBlank(line[end]) && !isBlank(line[end - 1]));
        if (!endsCandidate) continue;
        const QString program = executableNamedBy(line.left(end));
        if (!program.isEmpty()) return {program, splitWindowsArguments(line.mid(end + 1))};
    }
    return {};
}

bool SystemShell::open(const QString& documentOrUrl)
{
    const QUrl asUrl(documentOrUrl);
    const bool isUrl = asUrl.isValid() && asUrl.scheme().size() > 1 && !QFileInfo::exists(documentOrUrl);
    return QDesktopServices::openUrl(isUrl ? asUrl : QUrl::fromLocalFile(QFileInfo(documentOrUrl).absoluteFilePath()));
}

bool SystemShell::startProgram(const QString& program, const QStringList& arguments, const QString& workDir,
                               bool /*hidden: programs here choose their own windows*/)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    if (!processProtected()) {
        process.setProgram(program);
        process.setArguments(arguments);
        return process.startDetached();
    }
    // Our own files are private; what another program writes (an updater installing program files)
    // follows the umask the session gave us. A detached start takes no hook in the child, so the shell
    // sets the umask and then becomes the program; a program that is not there still fails here.
    const QString executable = executableNamedBy(program);
    if (executable.isEmpty()) return false;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments(QStringList{QStringLiteral("-c"),
                                     QStringLiteral("umask %1 && exec \"$0\" \"$@\"").arg(inheritedUmask(), 4, 8, QLatin1Char('0')),
                                     executable}
                         + arguments);
    return process.startDetached();
}

bool SystemShell::startCommandLine(const QString& commandLine, const QString& workDir)
{
    const SplitCommandLine split = splitCommandLine(commandLine);
    return !split.program.isEmpty() && startProgram(split.program, split.arguments, workDir, false);
}

} // namespace vl
