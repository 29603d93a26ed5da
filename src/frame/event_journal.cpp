/*
 * Hands an event code with its stamp to deliverEvent, or appends it to the journal file when there
 * is no deliverEvent or it returns false.
 */
#include "event_journal.h"

#include "app_context.h"
#include "program_files.h"
#include "stamps.h"

namespace vl {

QString eventWireForm(const QString& stamp, int code) { return stamp + QString::number(code) + QLatin1Char(';'); }

void Log_Event(AppContext& ctx, int code)
{
    if (ctx.isAgent && ctx.shuttingDown) return;
    try {
        const QString stamp = currentStamp(*ctx.clock);
        if (ctx.deliverEvent && ctx.deliverEvent(eventWireForm(stamp, code))) return;
        const QString entry = stamp + QStringLiteral("\r\n") + QString::number(code) + QStringLiteral(";\r\n");
        appendToFile(journalFilePath(ctx), entry.toUtf8());
    } catch (...) {
        // In the agent a failed entry is dropped; elsewhere the caller gets the error.
        if (!ctx.isAgent) throw;
    }
}

} // namespace vl
