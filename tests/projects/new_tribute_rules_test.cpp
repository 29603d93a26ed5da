/*
 * Checks the rules that turn hours, dates, names and request text into values, and the file
 * operations that create folders and copy files. The rule tests call plain functions and need no
 * set-up. The file tests each build their own TestEnv and work below its root, adding a
 * TestContext where the function under test asks for one. No state passes from one test to
 * another, so they can run in any order.
 */
#include "projects/new_tribute_files.h"
#include "projects/new_tribute_rules.h"

#include "support/test_context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

TEST(NewTributeRules, VisitHourEntriesAndTheirHours)
{
    const QStringList entries = visitHourEntries();
    // An assertion that stops the test, because the lines below index up to 23 and a shorter list
    // would be read past its end.
    ASSERT_EQ(entries.size(), 24);
    EXPECT_EQ(entries[0], "1:00 AM");
    EXPECT_EQ(entries[10], "11:00 AM");
    // The list starts at one in the morning, not at midnight, so noon stands between index 10 and
    // index 12 and midnight comes last.
    EXPECT_EQ(entries[kDefaultVisitHourEntry], "12:00 PM");
    EXPECT_EQ(entries[12], "1:00 PM");
    EXPECT_EQ(entries[22], "11:00 PM");
    EXPECT_EQ(entries[23], "12:00 AM");
    // An entry stands for the hour one above its index, wrapping at the end: entry 11 gives hour
    // 12, entry 23 gives hour 0, and both must lead back to where they started.
    for (int entry = 0; entry < 24; ++entry) EXPECT_EQ(visitEntryOfHour(hourOfVisitEntry(entry)), entry) << entry;
    EXPECT_EQ(hourOfVisitEntry(11), 12);
    EXPECT_EQ(hourOfVisitEntry(23), 0);
    // The result equals that of entry 23, so the hour alone cannot tell midnight from a missing
    // choice.
    EXPECT_EQ(hourOfVisitEntry(-1), 0);  // no entry chosen
}

TEST(NewTributeRules, BirthDateIsSixtyYearsBack)
{
    // Sixty is a multiple of four, so this leap day lands in another leap year and keeps its day
    // of the month.
    EXPECT_EQ(defaultBirthDate(QDate(2024, 2, 29)), QDate(1964, 2, 29));
    EXPECT_EQ(defaultBirthDate(QDate(2026, 2, 28)), QDate(1966, 2, 28));
}

TEST(NewTributeRules, FirstRefusalWins)
{
    // The quote stands last in the text and is still the one named, so the order of the checks
    // decides and not the position. Without it the asterisk is named, although the bar comes
    // earlier.
    EXPECT_EQ(nameRefusal("Ann|Lee*\""), "Invalid Character (\") in the Name!");
    EXPECT_EQ(nameRefusal("Ann|Lee*"), "Invalid Character (*) in the Name!");
    EXPECT_EQ(nameRefusal("C:Ann Lee.. 'x' & y"), "");
}

TEST(NewTributeRules, RequestLines)
{
    // A line break ends a line and does not start a new one: the final break adds nothing, a lone
    // break is one empty line, and an empty text has no lines at all.
    EXPECT_EQ(requestLinesOf(""), QStringList());
    EXPECT_EQ(requestLinesOf("one"), QStringList({"one"}));
    EXPECT_EQ(requestLinesOf("one\n\ntwo\n"), QStringList({"one", "", "two"}));
    EXPECT_EQ(requestLinesOf("\n"), QStringList({""}));
}

TEST(NewTributeFiles, ProjectFolderNamesWindowsCannotHoldAreNotCreated)
{
    TestEnv env;
    // Nothing has made "deep" yet, so the missing parent folders have to be created along the way.
    EXPECT_TRUE(createProjectFolders(env.root() + "deep/Mary_Ann_Lee_2010_1_1/"));
    for (const char* member : {"Scanned_Photos", "Completed_Tribute", "Attached_Photos"})
        EXPECT_TRUE(QFileInfo(env.root() + "deep/Mary_Ann_Lee_2010_1_1/" + member).isDir()) << member;

    // The name rule lets a colon through, so folder creation is where it is refused. The second
    // check makes sure the refusal leaves no folder behind.
    EXPECT_FALSE(createProjectFolders(env.root() + "Mary:Lee_2010_1_1/"));
    EXPECT_FALSE(QFileInfo::exists(env.root() + "Mary:Lee_2010_1_1"));
}

TEST(NewTributeFiles, WorkingFoldersAreFreshWithinOneMillisecond)
{
    TestEnv env;
    TestContext t(env);
    const QString first = startWorkingAttachmentsFolder(*t);
    // Called straight after the first, so the time stamp may be the same; the "_2" ending keeps
    // the two folders apart.
    const QString second = startWorkingAttachmentsFolder(*t);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(env.appDir() + "Temp/temp_attaches/temp_attach_"));
    EXPECT_TRUE(second.endsWith("_2/"));
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_TRUE(QFileInfo(second).isDir());
}

TEST(NewTributeFiles, CopyReplacesAndLeavesAFileCopiedOntoItself)
{
    TestEnv env;
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        // A failed assertion leaves only this lambda, not the test around it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    auto read = [](const QString& path) {
        QFile f(path);
        // The marker keeps a file that cannot be opened distinct from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    write(env.root() + "new.txt", "new");
    write(env.root() + "old.txt", "old");
    EXPECT_TRUE(copyReplacing(env.root() + "new.txt", env.root() + "old.txt"));
    EXPECT_EQ(read(env.root() + "old.txt"), "new");
    // Deleting the target before copying would destroy the only copy here, so the content is read
    // back as well as the result.
    EXPECT_TRUE(copyReplacing(env.root() + "new.txt", env.root() + "new.txt"));
    EXPECT_EQ(read(env.root() + "new.txt"), "new");
    // A missing source has to be noticed before the target is removed; old.txt must keep its
    // content.
    EXPECT_FALSE(copyReplacing(env.root() + "gone.txt", env.root() + "old.txt"));
    EXPECT_EQ(read(env.root() + "old.txt"), "new");
}

} // namespace
