/*
 * Stamps an event and offers it to the delivery hook; without a hook, or when it returns false,
 * the event is appended to the journal file.
 */
#include "base/event_journal.h"

#include "base/app_context.h"
#include "base/program_files.h"
#include "base/stamps.h"

namespace vl {

QString eventWireForm(const QString& stamp, int code) { return stamp + QString::number(code) + QLatin1Char(';'); }

void Log_Event(AppContext& ctx, Event event)
{
    const int code = static_cast<int>(event);
    if (!ctx.policy.recordEvents) return;
    try {
        const QString stamp = currentStamp(*ctx.clock);
        if (ctx.deliverEvent && ctx.deliverEvent(eventWireForm(stamp, code))) return;
        // Unlike the wire form, the file keeps stamp and code on separate CRLF-ended lines.
        const QString entry = stamp + QStringLiteral("\r\n") + QString::number(code) + QStringLiteral(";\r\n");
        appendToFile(journalFilePath(ctx), entry.toUtf8());
    } catch (...) {
        if (!ctx.policy.swallowLogFailures) throw;
    }
}

} // namespace vl
