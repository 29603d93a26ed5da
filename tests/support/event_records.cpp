/*
 * Reads event codes back from the two forms in which they appear: entries in the journal file and
 * the text handed to the context's delivery hook. Both start with a stamp of the same fixed
 * length.
 */
#include "event_records.h"

#include "base/app_context.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vl::test {

namespace {

constexpr int kStampLength = 17;  // yyyyMMddhhmmsszzz

} // namespace

QList<Event> journalEvents(const TestEnv& env)
{
    QList<Event> events;
    QFile file(env.appDir() + QStringLiteral("events.log"));
    if (!file.open(QIODevice::ReadOnly)) return events;
    const QString text = QString::fromLatin1(file.readAll());
    // \G makes each match start where the previous one ended, so iteration stops at the first
    // malformed entry. The end position then falls short of the text size and the check below
    // fails.
    static const QRegularExpression entry(QStringLiteral("\\G\\d{%1}\\r\\n(\\d+);\\r\\n").arg(kStampLength));
    qsizetype end = 0;
    for (const auto& match : entry.globalMatch(text)) {
        events << static_cast<Event>(match.captured(1).toInt());
        end = match.capturedEnd();
    }
    EXPECT_EQ(end, text.size()) << "events.log holds more than whole entries: " << text.toStdString();
    return events;
}

void recordDeliveredEvents(AppContext& ctx, QList<Event>& events)
{
    ctx.deliverEvent = [&events](const QString& wire) {
        // No separator stands between stamp and code, so only the fixed length divides them: of 19
        // digits, the last two are the code.
        static const QRegularExpression form(QStringLiteral("^\\d{%1}(\\d+);$").arg(kStampLength));
        const QRegularExpressionMatch match = form.match(wire);
        EXPECT_TRUE(match.hasMatch()) << "not an event's wire form: " << wire.toStdString();
        if (match.hasMatch()) events << static_cast<Event>(match.captured(1).toInt());
        return true;
    };
}

} // namespace vl::test
