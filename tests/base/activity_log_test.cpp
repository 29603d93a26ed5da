/*
 * Checks the text and placement of activity log entries, using a temporary program folder and a
 * clock that moves only when told to. Entries go in through LogIt and are read back as raw bytes,
 * so stamps, separators and line ends are compared exactly. The same context also drives the
 * journal and the library version listing, which resolve their files against the same folder
 * settings.
 */
#include "base/activity_log.h"
#include "base/event_journal.h"
#include "base/support_file_versions.h"

#include "support/test_context.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vl;
using vl::test::TestContext;
using vl::test::TestEnv;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ActivityLog, EntriesNameWhereTheyHappenedWithSemicolonsAsDashes)
{
    struct Case {
        const char* form;
        const char* control;
        const char* expected;
    };
    // The place is built up in steps: form and control are joined by a backslash, an empty control
    // leaves the form alone, and an empty form drops the " in " part too. The semicolon ends an
    // entry, so one inside the message becomes a dash.
    for (const Case c : {Case{"fMain", "btn_2_Next", "a-b in fMain\\btn_2_Next;"}, Case{"fMain", "", "a-b in fMain;"},
                         Case{"", "", "a-b;"}})
        EXPECT_EQ(logLine("a;b", c.form, c.control), c.expected);
}

TEST(ActivityLog, AppendsStampAndLineEachEndedByCrLf)
{
    TestEnv env;
    TestContext t(env);
    LogIt(*t, "first; failure");
    // One millisecond separates the two stamps, 678 and 679, which shows that each call reads the
    // clock anew.
    t.clock->advanceMs(1);
    t->window.activeFormAndControl = [] { return QPair<QString, QString>("TfAdmin", "btn_OK"); };
    LogIt(*t, "second\r\nFailed : 500 Internal Server Error");
    // A line break inside a message is kept, so the second entry covers three lines; only its
    // closing semicolon marks the end.
    EXPECT_EQ(readAll(env.appDir() + "log.log"),
              "20260228130405678\r\nfirst- failure;\r\n"
              "20260228130405679\r\nsecond\r\nFailed : 500 Internal Server Error in TfAdmin\\btn_OK;\r\n");
}

TEST(ActivityLog, AWriteFailureReachesTheMainProgramButNotTheAgent)
{
    TestEnv env;
    TestContext t(env);
    t->settings.AppDir = env.root() + "missing/folder/";
    EXPECT_ANY_THROW(LogIt(*t, "lost"));
    // Only the policy changes between the two calls, so the different outcome cannot come from the
    // path.
    t->policy = ProgramPolicy::agent();
    EXPECT_NO_THROW(LogIt(*t, "lost"));
}

// A link planted in place of the log or the journal would make the program append wherever it
// points (a file of the user's, a file of another account): it is refused like any unwritable file.
TEST(ActivityLog, LogAndJournalAppendsDoNotFollowALinkInTheirPlace)
{
    TestEnv env;
    TestContext t(env);
    const QString target = env.root() + "elsewhere.txt";
    QFile::remove(target);
    {
        // The inner block closes the file, so its bytes are on disk before the links are made and
        // the content is compared.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("theirs\n");
    }
    for (const char* name : {"log.log", "events.log"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::link(target, env.appDir() + name));
    }
    try {
        LogIt(*t, "entry");
        // Reached only when LogIt returns normally; the expected path leaves through the catch
        // below.
        ADD_FAILURE() << "the log append followed the link";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Cannot open file \"%1log.log\". It is a symbolic link.").arg(env.appDir()));
    }
    EXPECT_ANY_THROW(Log_Event(*t, Event::ProgramStarted));
    EXPECT_EQ(readAll(target), "theirs\n");
}

TEST(ActivityLog, SupportLibraryVersionsAreLoggedForTheLibrariesFound)
{
    EXPECT_EQ(libraryVersion("libsane.so.1.2.1"), "1.2.1.0");
    EXPECT_EQ(libraryVersion("libsane.so.1.2.3.4.5"), "1.2.3.4");
    EXPECT_EQ(libraryVersion("libsane.so"), "");

    TestEnv env;
    TestContext t(env);
    const QString libs = env.root() + "lib/";
    QDir().mkpath(libs + "sane");
    QFile(libs + "libsane.so.1.1.1").open(QIODevice::WriteOnly);
    QFile::link(libs + "libsane.so.1.1.1", libs + "libsane.so.1");
    LogSupportFileVersions(*t, {libs});
    EXPECT_EQ(readAll(env.appDir() + "log.log"), "20260228130405678\r\nlibsane.so.1 version = 1.1.1.0;\r\n");
}

} // namespace
