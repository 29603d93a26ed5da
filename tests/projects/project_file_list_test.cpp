/*
 * Checks the text list built from a project folder, in which each file is a type digit, its size,
 * its path and a closing semicolon. The fixture makes files of a chosen size below one project
 * folder, and relativeEntries builds the list, strips the folder from the paths and sorts the
 * entries. Expected values go through the same sort, so the tests compare content and not listing
 * order.
 */
#include "catalogue_fixture.h"

#include "projects/project_file_list.h"

#include "support/test_env.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vl;
using namespace vl::test;

namespace {

class FileList : public ::testing::Test {
protected:
    TestEnv env;
    // Uses env, so it has to be declared after it. The closing slash lets relative names be
    // appended directly.
    const QString folder = env.root() + "John_Smith_2009_3_7/";

    // A file of `size` bytes; sparse, so large sizes cost no disk.
    void makeFile(const QString& relative, qint64 size)
    {
        const QString path = folder + relative;
        // Creates everything up to the last slash, so tests can name files in folders that do not
        // exist yet.
        QDir().mkpath(path.left(path.lastIndexOf('/')));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }

    // The entries of the relative list, sorted: the directory listing's order is the file system's.
    QStringList relativeEntries() const
    {
        const QString list = buildProjectFileList(folder);
        EXPECT_TRUE(list.isEmpty() || list.endsWith(';'));
        QStringList entries = relativeFileList(list, folder).split(';', Qt::SkipEmptyParts);
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

QStringList sorted(QStringList entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST_F(FileList, TheExampleProjectGivesOneTypedPaddedEntryPerFile)
{
    makeFile("Attached_Photos/mother.jpg", 12345);
    makeFile("Scanned_Photos/scan0001.jpg", 1204467);
    makeFile("requests.txt", 42);
    makeFile("obituary.doc", 19456);
    QDir().mkpath(folder + "Completed_Tribute");
    // The digit is 2 for Attached_Photos, 3 for Scanned_Photos, 6 for requests.txt and 1 for
    // another file at the top. The size is padded to nine digits: 12345 bytes under
    // Attached_Photos give "2" then "000012345". The empty Completed_Tribute folder adds no entry.
    EXPECT_EQ(relativeEntries(),
              sorted({"2000012345Attached_Photos/mother.jpg", "3001204467Scanned_Photos/scan0001.jpg",
                      "6000000042requests.txt", "1000019456obituary.doc"}));
    // The list as built carries full paths; only relativeFileList shortens them.
    EXPECT_TRUE(buildProjectFileList(folder).contains("6000000042" + folder + "requests.txt;"));
}

TEST_F(FileList, BlanksLargeSizesAndDeeperFilesAreListedAsTheyAre)
{
    makeFile("Smith Obituary.doc", 19456);
    makeFile("ClientAgreement.txt", 7);
    makeFile("Attached_Photos/big picture.bmp", 1234567890);
    makeFile("Attached_Photos/album/page 1.jpg", 5);
    makeFile("Completed_Tribute/dvd.iso", 12345678901);
    makeFile("Scanned_Photos/requests.txt", 1);
    // Nine digits are a minimum, so a ten-digit size follows its type digit uncut. Files in deeper
    // folders and in Completed_Tribute get 7, and a requests.txt inside Scanned_Photos gets 3,
    // because its place counts before its name.
    EXPECT_EQ(relativeEntries(),
              sorted({"1000019456Smith Obituary.doc", "1000000007ClientAgreement.txt",
                      "21234567890Attached_Photos/big picture.bmp", "7000000005Attached_Photos/album/page 1.jpg",
                      "712345678901Completed_Tribute/dvd.iso", "3000000001Scanned_Photos/requests.txt"}));
}

TEST_F(FileList, OnlyRequestsAndEmptyFoldersGiveOneEntry)
{
    for (const char* member : {"Scanned_Photos", "Attached_Photos", "Completed_Tribute"})
        QDir().mkpath(folder + member);
    makeFile("requests.txt", 0);
    // A file of no bytes is still listed, with nine zeros as its size.
    EXPECT_EQ(relativeFileList(buildProjectFileList(folder), folder), "6000000000requests.txt;");
}

TEST_F(FileList, ALinkBackToTheProjectIsNotWalked)
{
    makeFile("requests.txt", 3);
    QDir().mkpath(folder + "Attached_Photos");
    // The link points at a folder above itself, so a walk that followed it would come round to the
    // same files again.
    ASSERT_TRUE(QFile::link(folder, folder + "Attached_Photos/loop"));
    EXPECT_EQ(relativeFileList(buildProjectFileList(folder), folder), "6000000003requests.txt;");
}

}  // namespace
