/*
 * Checks ClearFolder, which takes a folder to delete and the folder it must lie in, and returns
 * whether the first is gone. The tests build real trees and symbolic links under a QTemporaryDir,
 * call it, then look at the disk, since the return value alone would not show a deletion that went
 * too far. Links matter in three places: inside the tree, as the last part of the path, and among
 * its parents.
 */
#include "platform/clear_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vl {
namespace {

// Creates an empty file, or empties an existing one; the parent folder must exist. A failed ASSERT
// returns from this helper only, so the calling test runs on with the failure recorded.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ClearFolder, RemovesATreeButNotWhatItsLinksPointTo)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    const QString tree = dir.filePath(QStringLiteral("Temp/Thumbs"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/a/b/c")));
    ASSERT_TRUE(QDir().mkpath(outside));
    touch(tree + QStringLiteral("/a/b/c/scan 1.jpg"));
    touch(outside + QStringLiteral("/keep.txt"));
    // A removal that followed this link would delete keep.txt, yet the link itself has to go or
    // its folder could not be removed.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/a/link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), tree + QStringLiteral("/file link")));

    EXPECT_TRUE(ClearFolder(tree + QLatin1Char('/'), dir.path()));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    const QString linkedFolder = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(outside, linkedFolder));
    // With the trailing slash the system resolves the path to the link's target, so a deletion
    // using it unchanged would reach "outside". The link has to go and keep.txt has to stay.
    EXPECT_TRUE(ClearFolder(linkedFolder + QLatin1Char('/'), dir.path()));
    // isSymLink looks at the link itself, where exists would follow it.
    EXPECT_FALSE(QFileInfo(linkedFolder).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

// The program folder holds "Temp"; "elsewhere" is a folder of the user's that must survive whatever
// the program folder's members have become.
TEST(ClearFolder, NothingOutsideTheFolderItBelongsInIsDeleted)
{
    struct Case {
        const char* what;
        const char* linkedTemp;  // "Temp" becomes a link to this (relative to the test folder), or a real folder
        const char* path;        // relative to the program folder
        bool cleared;
        bool elsewhereKept;
    };
    // In the second row app/Temp/Thumbs is really elsewhere/Thumbs, and in the fourth the two ".."
    // steps lead from app/Temp to that same folder, so both are refused. A missing path counts as
    // cleared even when its parent is missing too.
    const Case cases[] = {
        {"a real tree", nullptr, "Temp/Thumbs", true, true},
        {"Temp linked elsewhere", "elsewhere", "Temp/Thumbs/", false, true},
        {"Temp linked to a file", "elsewhere/Thumbs/keep.jpg", "Temp/Thumbs", false, true},
        {"climbing out", nullptr, "Temp/../../elsewhere/Thumbs", false, true},
        {"the program folder itself", nullptr, ".", false, true},
        {"missing", nullptr, "Temp/none/deeper", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each row, because the rows differ in what Temp is.
        QTemporaryDir dir;
        const QString app = dir.filePath(QStringLiteral("app")) + QLatin1Char('/');
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/Thumbs")));
        touch(elsewhere + QStringLiteral("/Thumbs/keep.jpg"));
        ASSERT_TRUE(QDir().mkpath(app));
        if (c.linkedTemp) {
            ASSERT_TRUE(QFile::link(dir.filePath(QLatin1String(c.linkedTemp)), app + QStringLiteral("Temp")));
        } else {
            ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("Temp/Thumbs/x")));
            touch(app + QStringLiteral("Temp/Thumbs/x/t.jpg"));
        }

        EXPECT_EQ(ClearFolder(app + QLatin1String(c.path), app), c.cleared);
        EXPECT_EQ(QFileInfo::exists(elsewhere + QStringLiteral("/Thumbs/keep.jpg")), c.elsewhereKept);
        if (c.cleared) {
            EXPECT_FALSE(QFileInfo::exists(app + QLatin1String(c.path)));
        }
        EXPECT_TRUE(QFileInfo::exists(app)) << "the program folder stays";
    }
}

// A folder the user reached through the real path of a linked default folder is still inside it.
TEST(ClearFolder, TheFolderItBelongsInMayBeALinkNamedEitherWay)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("disk/Tributes"));
    const QString linked = dir.filePath(QStringLiteral("Tributes"));
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/A_2024_1_1/Scanned_Photos")));
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/B_2024_1_1")));
    ASSERT_TRUE(QFile::link(real, linked));

    EXPECT_TRUE(ClearFolder(linked + QStringLiteral("/A_2024_1_1"), linked + QLatin1Char('/')));
    // This path begins with disk/Tributes and the containing folder with the link's name, so
    // comparing the two texts would wrongly refuse it.
    EXPECT_TRUE(ClearFolder(real + QStringLiteral("/B_2024_1_1"), linked + QLatin1Char('/')));
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("/A_2024_1_1")));
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("/B_2024_1_1")));
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
}

TEST(ClearFolder, AMissingFolderCountsAsCleared)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ClearFolder(dir.filePath(QStringLiteral("never/there")), dir.path()));
}

} // namespace
} // namespace vl
