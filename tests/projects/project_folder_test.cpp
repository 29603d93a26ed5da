/*
 * Checks how a project's folder path is formed from name and death date, which paths lie below it,
 * and how the requests file and the obituary are found inside it. The path functions for a project
 * work on text alone, so their test touches no disk. The others each use a fresh TestEnv.
 */
#include "catalogue_fixture.h"

#include "projects/project_folder.h"

#include "support/test_context.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

TEST(ProjectFolder, NameBlanksBecomeUnderscoresAndTheDeathDateHasNoLeadingZeros)
{
    struct Case {
        const char* name;
        QDate death;
        const char* expected;
    };
    // Each blank gives its own underscore and none are trimmed: the two blanks after "Anne" become
    // two, and the trailing blank's underscore meets the one before the year.
    for (const Case& c : {Case{"John Smith", QDate(2009, 3, 7), "/fh/T/John_Smith_2009_3_7/"},
                          Case{"Anne  O'Brien-Ruiz ", QDate(2010, 12, 25), "/fh/T/Anne__O'Brien-Ruiz__2010_12_25/"},
                          Case{"Zoë Ängström", QDate(1999, 1, 1), "/fh/T/Zoë_Ängström_1999_1_1/"}})
        EXPECT_EQ(projectFolder("/fh/T/", QString::fromUtf8(c.name), c.death), QString::fromUtf8(c.expected));

    const QString folder = "/fh/T/John_Smith_2009_3_7/";
    EXPECT_EQ(projectFtpDir(folder), "John_Smith_2009_3_7");
    EXPECT_EQ(scannedPhotosFolder(folder), folder + "Scanned_Photos/");
    EXPECT_EQ(attachedPhotosFolder(folder), folder + "Attached_Photos/");
    EXPECT_EQ(completedTributeFolder(folder), folder + "Completed_Tribute/");
}

TEST(ProjectFolder, WorkingAttachmentsFolderIsStampedUnderTemp)
{
    TestEnv env;
    TestContext t(env);
    const QString root = env.appDir() + "Temp/temp_attaches/";
    EXPECT_EQ(workingAttachmentsRoot(*t), root);
    const QString folder = newWorkingAttachmentsFolder(*t);
    // The stamp differs between runs, so only its characters are checked. The root is escaped
    // because a path may hold characters with a meaning in a pattern, such as the dot.
    EXPECT_TRUE(
        QRegularExpression("^" + QRegularExpression::escape(root) + "temp_attach_[0-9_]+/$").match(folder).hasMatch())
        << folder.toStdString();
}

TEST(ProjectFolder, RequestsFileHoldsEachLineWithCrLfAndReadsBack)
{
    TestEnv env;
    const QString folder = env.root();
    // The second round writes over the first one's file, so leftovers would show. The blank line
    // in the middle must survive the way out and back.
    for (const QStringList& lines : {QStringList{}, QStringList{"Play \"Amazing Grace\"", "", "Thanks, Zoë"}}) {
        writeRequestsFile(folder, lines);
        QByteArray expected;
        for (const QString& line : lines) expected += line.toUtf8() + "\r\n";
        // Compared as bytes, so a changed line ending shows. No lines at all give an empty file.
        EXPECT_EQ(fileBytes(folder + "requests.txt"), expected);
        EXPECT_EQ(readRequestsFile(folder), lines);
    }
    // A missing file reads as no requests and is not an error.
    EXPECT_TRUE(readRequestsFile(folder + "missing/").isEmpty());
}

TEST(ProjectFolder, TheObituaryIsTheEntryThatIsNoFixedMember)
{
    TestEnv env;
    const QString folder = env.root() + "John_Smith_2009_3_7/";
    for (const char* member : {"Scanned_Photos", "Attached_Photos", "Completed_Tribute"})
        QDir().mkpath(folder + member);
    writeRequestsFile(folder, {"x"});
    // The three folders and requests.txt are the fixed members; with nothing else present the name
    // is empty. Any name may serve for the obituary, since it is found by elimination.
    EXPECT_EQ(findObituaryName(folder), "");
    writeBytes(folder + "Smith Obituary.doc", "obit");
    EXPECT_EQ(findObituaryName(folder), "Smith Obituary.doc");
}

}  // namespace
