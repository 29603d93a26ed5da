/*
 * Checks how a flat list of text lines becomes TProject_Data entries, twelve lines to each, and
 * how VlError refuses a list with a short group or a value that is not a number. Both tests use
 * the same two-entry list, the second one on damaged copies.
 */
#include "projects/project_data.h"

#include "platform/vl_error.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

// Each group runs: project id, flag, server folder, Info1, Info2, title, Info3, Info4, file id,
// video flag, case cover flag, path of the file.
const QStringList kTwoFiles = {"17", "1", "John_Smith_2009_3_7", "a", "b", "John Smith", "c", "d", "", "1", "0",
                               "John_Smith_2009_3_7/Completed_Tribute/tribute.iso",
                               "17", "0", "John_Smith_2009_3_7", "", "", "John Smith", "", "", "88", "0", "1",
                               "John_Smith_2009_3_7/Completed_Tribute/case cover.jpg"};

TEST(ProjectData, GroupsOfTwelveLinesBecomeEntries)
{
    const QList<TProject_Data> entries = projectDataFromLines(kTwoFiles);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].ProjectId, 17);
    EXPECT_EQ(entries[0].ProjectFlag, 1);
    EXPECT_EQ(entries[0].ServerFolder, "John_Smith_2009_3_7");
    EXPECT_EQ(entries[0].Info1 + entries[0].Info2 + entries[0].Info3 + entries[0].Info4, "abcd");
    EXPECT_EQ(entries[0].Title, "John Smith");
    // An empty file id reads as 0, whereas an empty project id is refused in the next test.
    EXPECT_EQ(entries[0].FileId, 0);
    EXPECT_EQ(entries[0].IsVideo, 1);
    EXPECT_EQ(serverFileName(entries[0]), "tribute.iso");
    EXPECT_EQ(entries[1].FileId, 88);
    EXPECT_EQ(entries[1].IsCaseCover, 1);
    EXPECT_EQ(serverFileName(entries[1]), "case cover.jpg");
    EXPECT_TRUE(projectDataFromLines({}).isEmpty());
}

TEST(ProjectData, IncompleteGroupsAndNonNumbersAreRefused)
{
    QStringList noProjectId = kTwoFiles;
    noProjectId[12] = "";
    QStringList wordFlag = kTwoFiles;
    wordFlag[1] = "yes";
    // 23 lines leave the second group one short; index 12 is the second group's project id and
    // index 1 the first group's flag.
    for (const QStringList& lines : {kTwoFiles.mid(0, 23), noProjectId, wordFlag})
        EXPECT_THROW(projectDataFromLines(lines), VlError);
}

} // namespace
