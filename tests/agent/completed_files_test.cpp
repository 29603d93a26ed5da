/*
 * Checks how the service's flat lists of lines become file records, and how local paths and tray
 * texts are made from such data. One reader takes seven lines a file and the other six, without
 * the project name; both give back the accepted files beside the refused groups. Server text ends
 * up in local paths, so ids, folders and file names are checked while reading, and localPathOf
 * checks again when it joins them. Each case passes literal input, so the tests do not depend on
 * one another.
 */
#include "agent/completed_files.h"
#include "agent/tray_texts.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// Two files of project 7. The lines of a group are project id, file id, video flag, case cover
// flag, project name, server folder and file name.
const QStringList kTwoWaiting = {"7", "70", "1", "0", "Anna & Bo", "Anna_&_Bo_2026_2_20/Completed_Tribute", "dvd.iso",
                                 "7", "71", "0", "1", "Anna & Bo", "Anna_&_Bo_2026_2_20/Completed_Tribute", "cover.pdf"};

TEST(CompletedFiles, WaitingGroupsOfSevenAndDownloadableGroupsOfSix)
{
    const CompletedFiles waiting = waitingFilesOf(kTwoWaiting);
    ASSERT_EQ(waiting.files.size(), 2);
    EXPECT_TRUE(waiting.refused.isEmpty());
    EXPECT_EQ(waiting.files[0].fileId, 70);
    EXPECT_EQ(waiting.files[0].isVideo, 1);
    EXPECT_EQ(waiting.files[1].projectName, "Anna & Bo");
    EXPECT_EQ(waiting.files[1].fileName, "cover.pdf");

    // This form has no project name, so the folder is the fifth line, and projectName stays empty.
    const CompletedFiles all = downloadableFilesOf({"7", "70", "1", "0", "Anna_&_Bo_2026_2_20/Completed_Tribute", "dvd.iso"});
    ASSERT_EQ(all.files.size(), 1);
    EXPECT_EQ(all.files[0].serverFolder, "Anna_&_Bo_2026_2_20/Completed_Tribute");
    EXPECT_TRUE(all.files[0].projectName.isEmpty());
}

TEST(CompletedFiles, MalformedGroupsAreRefusedAndNeverGiveAPathOutside)
{
    // `taken` and `refused` count groups, not lines. Thirteen lines are one whole group and six
    // left over; since nobody can tell where the gap is, nothing is taken and the whole list
    // counts as one refusal. With a bad id the length still fits, so only that group is lost and
    // the second is taken.
    struct Case {
        const char* what;
        QStringList lines;
        int taken;
        int refused;
    } cases[] = {
        {"a line short: every group may be shifted", kTwoWaiting.mid(0, 13), 0, 1},
        {"an id that is not a number", QStringList{"x", "70", "1", "0", "P", "F/Completed_Tribute", "a.iso"} + kTwoWaiting.mid(7), 1, 1},
        {"a folder climbing out", {"7", "70", "1", "0", "P", "../../etc", "passwd"}, 0, 1},
        {"an absolute folder", {"7", "70", "1", "0", "P", "/tmp", "x"}, 0, 1},
        {"a file name with a separator", {"7", "70", "1", "0", "P", "F", "a/../../x"}, 0, 1},
        {"nothing waiting", {}, 0, 0},
    };
    for (const Case& c : cases) {
        const CompletedFiles result = waitingFilesOf(c.lines);
        EXPECT_EQ(result.files.size(), c.taken) << c.what;
        EXPECT_EQ(result.refused.size(), c.refused) << c.what;
    }
}

TEST(CompletedFiles, PathsOnBothSides)
{
    EXPECT_EQ(localPathOf("/home/u/Tributes/", "P_1/Completed_Tribute", "dvd.iso"),
              QString("/home/u/Tributes/P_1/Completed_Tribute/dvd.iso"));
    // A result that tests false means no path could be given. As a file name, ".." would name the
    // folder above the project's.
    EXPECT_FALSE(localPathOf("/home/u/Tributes/", "P_1", ".."));
    EXPECT_FALSE(localPathOf("", "P_1", "dvd.iso")) << "never from the root of the disk";
}

TEST(TrayTexts, ToolTipsAreCutToTheirLimitAndBreakAtTheBar)
{
    // The bar turns into a line break and the space after it stays, so the second line begins with
    // a space.
    EXPECT_EQ(tray_texts::shownToolTip("Downloading project A| to file /x"), "Downloading project A\n to file /x");
    // 200 characters go in and exactly 127 come out; a shorter text, as above, is not cut.
    EXPECT_EQ(tray_texts::shownToolTip(QString(200, 'x')).size(), 127);
    EXPECT_EQ(tray_texts::projectCompletedToolTip("Anna"),
              "Project \"Anna\" is completed!!!|Click \"Check and Download Projects\" to start the download.");
    EXPECT_EQ(tray_texts::downloadFinishedBalloon("Anna"),
              "Download finished for \"Anna\"!!!\r\nClick here to burn/print with Vellora.");
}

} // namespace
} // namespace vl
