/*
 * Writes log entries made of a stamp line and a message line that names the active window and
 * control. LogIt() gathers these and leaves the message line to logLine().
 */
#include "base/activity_log.h"

#include "base/app_context.h"
#include "base/program_files.h"
#include "base/stamps.h"

namespace vl {

QString logLine(const QString& message, const QString& formName, const QString& controlName)
{
    QString line = message;
    // ";" closes the entry, so the message may not contain one: "a;b" in window Main, control Ok
    // becomes "a-b in Main\Ok;".
    line.replace(QLatin1Char(';'), QLatin1Char('-'));
    if (!formName.isEmpty()) {
        line += QStringLiteral(" in ") + formName;
        if (!controlName.isEmpty()) line += QLatin1Char('\\') + controlName;
    }
    return line + QLatin1Char(';');
}

void LogIt(AppContext& ctx, const QString& message)
{
    try {
        const auto [form, control] = ctx.window.activeFormAndControl();
        const QString entry = currentStamp(*ctx.clock) + QStringLiteral("\r\n") + logLine(message, form, control) +
                              QStringLiteral("\r\n");
        appendToFile(logFilePath(ctx), entry.toUtf8());
    } catch (...) {
        // Covers the window lookup and the stamp as well as the write.
        if (!ctx.policy.swallowLogFailures) throw;
    }
}

void LogIt(AppContext& ctx, const std::exception& error)
{
    LogIt(ctx, QString::fromUtf8(error.what()));
}

} // namespace vl
