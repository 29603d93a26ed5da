// Programs killed (SIGKILL) in the middle of their work, and two programs saving the settings at the
// same moment. The work runs in vl_fault_worker, a child process that says what it finished; the
// test kills it at a random moment, several times, and then reads what a next start reads.
#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "base/app_context.h"
#include "base/event_codes.h"
#include "base/funeral_home.h"
#include "base/program_files.h"
#include "base/settings_store.h"
#include "platform/ini_file.h"
#include "projects/tribute_catalogue.h"
#include "projects/tribute_entry.h"
#include "service/http_client.h"
#include "service/log_delivery.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace vl;
using namespace vl::test;

namespace {

constexpr int kRuns = 8;

// A random moment for a kill; the tests name it in their traces, so a failing run can be replayed.
int randomKillDelayMs() { return QRandomGenerator::global()->bounded(5, 120); }

// Runs the worker until it has finished its first piece of work, lets it go on for `killAfterMs`,
// kills it and returns the lines it had finished saying.
QStringList runAndKill(const QStringList& args, int killAfterMs)
{
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QStringLiteral(VL_FAULT_WORKER), args);
    EXPECT_TRUE(worker.waitForStarted(10000));
    while (!worker.canReadLine() && worker.state() == QProcess::Running) worker.waitForReadyRead(10000);
    QThread::msleep(static_cast<unsigned long>(killAfterMs));
    ::kill(pid_t(worker.processId()), SIGKILL);
    worker.waitForFinished(10000);
    EXPECT_EQ(worker.exitStatus(), QProcess::CrashExit) << "the worker stopped on its own";
    QByteArray said = worker.readAllStandardOutput();
    said.truncate(said.lastIndexOf('\n') + 1);  // a line being written when it died does not count
    return QString::fromUtf8(said).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct KilledProgramTest : ::testing::Test {
    TestEnv env;
    TestContext t{env};
};

TEST_F(KilledProgramTest, AProgramKilledWhileAppendingToTheCatalogueLosesNoEntryAndTearsNone)
{
    for (int run = 0; run < kRuns; ++run) {
        const int killAfterMs = randomKillDelayMs();
        SCOPED_TRACE(QString("run %1, killed %2 ms after its first line").arg(run).arg(killAfterMs).toStdString());
        const QStringList written = runAndKill({"catalogue", env.appDir(), QString::number(run * 100000)}, killAfterMs);
        ASSERT_FALSE(written.isEmpty());

        // What the next start finds: every entry the program had written, whole and in its place.
        for (const QString& n : written) {
            const std::optional<TTribute_Entry> entry = findTributeEntry(*t, "Tribute " + n);
            ASSERT_TRUE(entry) << n.toStdString();
            EXPECT_EQ(entry->Folder, "/tributes/Tribute_" + n + "/");
            EXPECT_EQ(entry->Themes, "12,7");
        }
        const QStringList names = loadCatalogueNames(*t);
        EXPECT_LE(names.size(), 10);
        const QString last = "Tribute " + written.last();
        const QString next = "Tribute " + QString::number(written.last().toLongLong() + 1);
        EXPECT_TRUE(names.last() == last || names.last() == next) << names.join(", ").toStdString();
        EXPECT_EQ(QFileInfo(catalogueFilePath(*t)).size() % kTributeEntrySize, 0)
            << "the start leaves whole records only";
    }
}

TEST_F(KilledProgramTest, AProgramKilledWhileItsJournalIsUploadedKeepsEveryEventUntilTheServiceHasIt)
{
    RefServiceFixture service;
    const RefAccount account = sampleAccount("harbor");
    const qint64 uid = service.addAccount(account);

    QStringList recorded;
    QStringList killDelays;
    for (int run = 0; run < kRuns; ++run) {
        const int killAfterMs = randomKillDelayMs();
        killDelays << QString::number(killAfterMs);
        recorded += runAndKill({"journal", env.appDir(), service.baseUrl(), QString::number(uid), account.password,
                                QString::number(run * 1000000)},
                               killAfterMs);
    }
    SCOPED_TRACE(("runs killed after (ms): " + killDelays.join(' ')).toStdString());
    ASSERT_GE(recorded.size(), kRuns);

    // The next start sends what is left: the service then holds every event recorded.
    t->settings.ServiceBaseUrl = service.baseUrl();
    t->session.UserId = int(uid);
    t->session.UserPassword = account.password;
    t->httpClient = std::make_shared<HttpClient>();
    ASSERT_TRUE(UploadEvents_db(*t)) << t.dialogs->texts().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(journalFilePath(*t) + ".sending"));

    QSet<QString> received;
    const QRegularExpression storedEvent(QStringLiteral("^  (\\d{17}) %1 ").arg(int(Event::ScanStarted)),
                                         QRegularExpression::MultilineOption);
    for (auto it = storedEvent.globalMatch(service.show(account.user)); it.hasNext();) received << it.next().captured(1);
    QStringList lost;
    for (const QString& stamp : recorded)
        if (!received.contains(stamp)) lost << stamp;
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << recorded.size() << " lost: " << lost.join(" ").toStdString();
}

TEST_F(KilledProgramTest, TwoProgramsSavingTheSettingsAtOnceLoseNeitherOnesValues)
{
    constexpr int kRounds = 15;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        QProcess first;
        QProcess second;
        for (auto [worker, tag] : {std::pair{&first, "A"}, {&second, "B"}}) {
            worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            worker->start(QStringLiteral(VL_FAULT_WORKER), {"settings", env.appDir(), tag, QString::number(kRounds)});
        }
        for (QProcess* worker : {&first, &second}) {
            ASSERT_TRUE(worker->waitForFinished(60000));
            ASSERT_EQ(worker->exitCode(), 0);
        }

        // Each value is the last one a program saved, never one either had already replaced.
        const QStringList lastSaved{"A" + QString::number(kRounds - 1), "B" + QString::number(kRounds - 1)};
        const IniFile ini(env.appDir() + "vl.cfg");
        QStringList values;
        for (const FuneralHome::Field& field : FuneralHome::kFields)
            values << ini.readString("FuneralHome", QLatin1String(field.iniKey), "<missing>");
        values << ini.readString("Data", "Dir", "<missing>") << ini.readString("Burn", "App", "<missing>")
               << ini.readString("Scan", "App", "<missing>");
        values << t->registry.openKey(store_keys::kAccountKey).readString("U");
        for (const QString& value : values) EXPECT_TRUE(lastSaved.contains(value)) << value.toStdString();

        QFile file(env.appDir() + "vl.cfg");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_EQ(text.count("\nName="), 1) << text.toStdString();
        EXPECT_EQ(text.count("[FuneralHome]"), 1) << text.toStdString();
    }
}

} // namespace
