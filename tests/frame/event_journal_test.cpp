/*
 * Exercises how an event is delivered or written to disk: Log_Event first offers it to the
 * context's deliverEvent callback and appends it to events.log in the application folder when
 * there is no callback or it returns false.
 */
#include "frame/event_journal.h"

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

    Log_Event(*t, 3);
    deliverable = true;
    t.clock->advanceMs(5);
    Log_Event(*t, 7);

    // The wire form runs the clock's 17-digit stamp, the event number and a semicolon together:
    // ...678 and 3; first, then ...683 and 7; five milliseconds later.
    EXPECT_EQ(offered, (QStringList{"202602281304056783;", "202602281304056837;"}));
    EXPECT_EQ(journal(env), "20260228130405678\r\n3;\r\n");
}

TEST(EventJournal, WithoutDeliveryEveryEventIsJournaled)
{
    TestEnv env;
    TestContext t(env);
    Log_Event(*t, 1);
    Log_Event(*t, 2);
    EXPECT_EQ(journal(env), "20260228130405678\r\n1;\r\n20260228130405678\r\n2;\r\n");
}

TEST(EventJournal, TheAgentRecordsNothingWhileShuttingDownAndSwallowsFailures)
{
    TestEnv env;
    TestContext t(env);
    t->isAgent = true;
    t->shuttingDown = true;
    Log_Event(*t, 26);
    EXPECT_FALSE(QFile::exists(env.appDir() + "events.log"));

    t->shuttingDown = false;
    // A missing folder makes the write fail; isAgent decides whether that error stays inside
    // Log_Event or reaches the caller.
    t->settings.AppDir = env.root() + "missing/";
    EXPECT_NO_THROW(Log_Event(*t, 27));
    TestContext main(env);
    main->settings.AppDir = env.root() + "missing/";
    EXPECT_ANY_THROW(Log_Event(*main, 27));
}

} // namespace
