#include "platform/clear_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vl {
namespace {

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
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/a/link")));

    EXPECT_TRUE(ClearFolder(tree + QLatin1Char('/')));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    const QString linkedFolder = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(outside, linkedFolder));
    EXPECT_TRUE(ClearFolder(linkedFolder + QLatin1Char('/')));
    EXPECT_FALSE(QFileInfo(linkedFolder).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

TEST(ClearFolder, AMissingFolderCountsAsCleared)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ClearFolder(dir.filePath(QStringLiteral("never/there"))));
}

} // namespace
} // namespace vl
