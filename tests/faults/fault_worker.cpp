// A stand-in for a program doing the work the fault tests kill or race: it works in a loop and says on
// its standard output what it finished, line by line, so the test knows what must have survived.
//
//   vl_fault_worker catalogue <program folder> <first>
//       appends catalogue entries "Tribute <first>", "Tribute <first+1>", ... until killed;
//       prints "<n>" once entry n is written.
//   vl_fault_worker journal <program folder> <service url> <uid> <password> <first>
//       records events with the distinct stamps of <first>, <first>+1, ... milliseconds after
//       2026-03-01 00:00 and uploads the journal after every third, until killed; prints each
//       event's stamp once it is recorded.
//   vl_fault_worker settings <program folder> <tag> <rounds>
//       saves the settings <rounds> times, every text value "<tag><round>"; prints "done".
//
// VELLORA_CONFIG_HOME and VELLORA_RUNTIME_DIR come from the test.

#include "base/app_context.h"
#include "base/event_journal.h"
#include "base/funeral_home.h"
#include "base/settings_store.h"
#include "base/stamps.h"
#include "projects/tribute_catalogue.h"
#include "service/http_client.h"
#include "service/log_delivery.h"

#include <QStringList>

#include <cstdio>
#include <exception>

using namespace vl;

namespace {

// Moves on one millisecond at every look, so every event gets a stamp of its own.
class CountingClock final : public Clock {
public:
    explicit CountingClock(qint64 firstMs) : m_next(firstMs) {}
    QDateTime now() const override
    {
        const QDateTime at = next();
        ++m_next;
        return at;
    }
    qint64 ticksMs() const override { return m_next; }
    // What the next look will give.
    QDateTime next() const { return QDateTime(QDate(2026, 3, 1), QTime(0, 0)).addMSecs(m_next); }

private:
    mutable qint64 m_next;
};

void say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void prepare(AppContext& ctx, const QString& appDir)
{
    ctx.executableDir = appDir;
    ctx.settings.AppDir = appDir;
}

int appendEntries(const QStringList& args)
{
    AppContext ctx;
    prepare(ctx, args.value(0));
    for (qint64 n = args.value(1).toLongLong();; ++n) {
        TTribute_Entry entry;
        entry.Name = QStringLiteral("Tribute %1").arg(n);
        entry.Folder = QStringLiteral("/tributes/Tribute_%1/").arg(n);
        entry.Themes = QStringLiteral("12,7");
        if (!appendTributeEntry(ctx, entry)) return 1;
        say(QString::number(n));
    }
}

int recordAndUpload(const QStringList& args)
{
    AppContext ctx;
    prepare(ctx, args.value(0));
    ctx.settings.ServiceBaseUrl = args.value(1);
    ctx.session.UserId = args.value(2).toInt();
    ctx.session.UserPassword = args.value(3);
    ctx.httpClient = std::make_shared<HttpClient>();
    auto clock = std::make_unique<CountingClock>(args.value(4).toLongLong());
    CountingClock& counting = *clock;
    ctx.clock = std::move(clock);
    for (int n = 1;; ++n) {
        const QDateTime at = counting.next();  // the stamp Log_Event is about to take
        Log_Event(ctx, Event::ScanStarted);
        say(stampOf(at));
        if (n % 3 == 0) UploadEvents_db(ctx);
    }
}

int saveSettings(const QStringList& args)
{
    AppContext ctx;
    prepare(ctx, args.value(0));
    const QString tag = args.value(1);
    const int rounds = args.value(2).toInt();
    for (int round = 0; round < rounds; ++round) {
        const QString value = tag + QString::number(round);
        for (const FuneralHome::Field& field : FuneralHome::kFields) ctx.settings.*field.member = value;
        ctx.settings.DefaultFolder = value;
        ctx.settings.BurnerApp = value;
        ctx.settings.ScanSourceName = value;
        ctx.settings.AutoStartAgent = false;
        ctx.session.UserName = value;
        SaveSettings(ctx);
    }
    say(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    try {
        if (mode == QLatin1String("catalogue") && args.size() == 2) return appendEntries(args);
        if (mode == QLatin1String("journal") && args.size() == 5) return recordAndUpload(args);
        if (mode == QLatin1String("settings") && args.size() == 3) return saveSettings(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: see the top of fault_worker.cpp\n");
    return 2;
}
