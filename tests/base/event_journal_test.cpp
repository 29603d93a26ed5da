/*
 * Follows events from Log_Event to one of two ends: the delivery callback, or the journal file
 * when delivery is missing or refuses. The callback gets stamp and event number run together,
 * while the journal puts them on separate lines. The program policy decides whether events are
 * recorded at all and whether a failed journal write reaches the caller.
 */
#include "base/event_journal.h"

#include "support/test_context.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vl;
using vl::test::TestContext;
using vl::test::TestEnv;

namespace {

QByteArray journal(const TestEnv& env)
{
    QFile f(env.appDir() + "events.log");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(EventJournal, UndeliveredEventsAreJournaledDeliveredOnesAreNot)
{
    TestEnv env;
    TestContext t(env);
    QStringList offered;
    bool deliverable = false;
    t->deliverEvent = [&](const QString& wire) {
        offered << wire;
        return deliverable;
    };

    Log_Event(*t, Event::NewTributeChosen);
    deliverable = true;
    t.clock->advanceMs(5);
    Log_Event(*t, Event::NewTributeNext);

    // Both events are offered, the second at 683 with number 7. Only the first, whose callback
    // returned false, ends up in the journal.
    EXPECT_EQ(offered, (QStringList{"202602281304056783;", "202602281304056837;"}));
    EXPECT_EQ(journal(env), "20260228130405678\r\n3;\r\n");
}

TEST(EventJournal, WithoutDeliveryEveryEventIsJournaled)
{
    TestEnv env;
    TestContext t(env);
    Log_Event(*t, Event::ProgramStarted);
    Log_Event(*t, Event::MainWindowClosed);
    // The clock stands still, so both stamps are equal and only the order of the calls tells the
    // entries apart.
    EXPECT_EQ(journal(env), "20260228130405678\r\n1;\r\n20260228130405678\r\n2;\r\n");
}

TEST(EventJournal, TheAgentRecordsNothingWhileShuttingDownAndSwallowsFailures)
{
    TestEnv env;
    TestContext t(env);
    t->policy = ProgramPolicy::agent();
    t->policy.recordEvents = false;
    Log_Event(*t, Event::DvdDownloaded);
    EXPECT_FALSE(QFile::exists(env.appDir() + "events.log"));

    t->policy.recordEvents = true;
    t->settings.AppDir = env.root() + "missing/";
    // The missing folder makes the write fail: the agent policy hides that, while the second
    // context with its default policy lets it through.
    EXPECT_NO_THROW(Log_Event(*t, Event::DvdDownloadFailed));
    TestContext main(env);
    main->settings.AppDir = env.root() + "missing/";
    EXPECT_ANY_THROW(Log_Event(*main, Event::DvdDownloadFailed));
}

} // namespace
