// The values a submission builds from a project: the themes text, the agreement record, the names
// the file list cannot carry, and renaming a project's file in place.
#include "projects/client_agreement_record.h"
#include "projects/file_rename.h"
#include "projects/submission_values.h"

#include "support/file_digest.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

TEST(ProjectThemes, EveryChosenIdFollowedByASemicolonInListOrder)
{
    // The semicolon closes each id, the last one included, so "12,7" becomes "12;7;" while an
    // empty field stays empty.
    const struct {
        const char* themesField;
        const char* projectThemes;
    } rows[] = {{"", ""}, {"12", "12;"}, {"12,7", "12;7;"}, {"30,12,7", "30;12;7;"}};
    for (const auto& row : rows) EXPECT_EQ(projectThemesOf(row.themesField), QString(row.projectThemes)) << row.themesField;
}

TEST(ClientAgreementRecord, TwoAcceptanceLinesThenTheAgreementEachEndedByCrLf)
{
    // A fixed locale, so that the expected date and time text does not depend on the machine's
    // settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The 678 milliseconds must not appear in the record, which stops at whole seconds.
    const QDateTime accepted(QDate(2026, 2, 28), QTime(13, 4, 5, 678));
    // The empty string in the agreement is a blank line of its own, hence two line ends after
    // "TERMS". The ampersand in the name goes in as it is.
    EXPECT_EQ(clientAgreementRecord("Anna & Bo Lind", accepted, us, {"TERMS", "", "1. Fine print"}),
              QByteArray("Accepted client agreement for project \"Anna & Bo Lind\".\r\n"
                         "Accepted 2/28/26 1:04:05 PM.\r\n"
                         "TERMS\r\n\r\n1. Fine print\r\n"));
    // The service could not be reached: the acceptance lines alone.
    EXPECT_EQ(clientAgreementRecord("Lee", accepted, us, {}),
              QByteArray("Accepted client agreement for project \"Lee\".\r\nAccepted 2/28/26 1:04:05 PM.\r\n"));
}

// Gives each test a small project folder and a digest of its files, against which a test can prove
// that nothing moved or changed.
class ProjectFolderTest : public ::testing::Test {
protected:
    TestEnv env;
    const QString folder = env.root() + "Anna_Lind_2026_2_20/";
    // Digests keyed by path relative to the project folder, such as "Attached_Photos/mother.jpg".
    QMap<QString, QByteArray> before;

    void SetUp() override
    {
        writeFile(folder + "obit.doc", "obituary");
        writeFile(folder + "requests.txt", "");
        writeFile(folder + "Attached_Photos/mother.jpg", "jpeg");
        writeFile(folder + "Attached_Photos/album/page.jpg", "page");
        // Taken last, so that it covers all four files written above.
        before = treeDigest(folder);
    }
};

TEST_F(ProjectFolderTest, NamesWithASemicolonAnywhereInTheirPathAreFound)
{
    EXPECT_TRUE(namesBreakingFileList(folder).isEmpty());
    // A semicolon closes each entry of the file list, so a name holding one would split its entry.
    // In the second path only the folder has it, yet the file below is the one reported.
    writeFile(folder + "Attached_Photos/Mom;Dad.jpg", "jpeg");
    writeFile(folder + "Scanned_Photos/set;2/scan0001.jpg", "scan");
    EXPECT_EQ(namesBreakingFileList(folder),
              (QStringList{"Attached_Photos/Mom;Dad.jpg", "Scanned_Photos/set;2/scan0001.jpg"}));
}

TEST_F(ProjectFolderTest, ARenameThatWouldLeaveTheFolderOrReplaceAnythingIsRefusedAndNothingMoves)
{
    const QString attached = folder + "Attached_Photos/";
    // The rows cover an empty name, names that lead out of the folder with either kind of slash,
    // the semicolon, a name already taken by a folder or by a file, and a source that is gone.
    // Each has its own message, which the user can act on.
    const struct {
        const char* oldName;
        const char* newName;
        const char* message;
    } refused[] = {
        {"mother.jpg", "", "\"\" is not a valid name: a name cannot be empty, be \".\" or \"..\", or hold \"/\" or \"\\\"."},
        {"mother.jpg", "..", "\"..\" is not a valid name: a name cannot be empty, be \".\" or \"..\", or hold \"/\" or \"\\\"."},
        {"mother.jpg", "../mother.jpg", "\"../mother.jpg\" is not a valid name: a name cannot be empty, be \".\" or \"..\", or hold \"/\" or \"\\\"."},
        {"mother.jpg", "..\\mother.jpg", "\"..\\mother.jpg\" is not a valid name: a name cannot be empty, be \".\" or \"..\", or hold \"/\" or \"\\\"."},
        {"mother.jpg", "Mom;Dad.jpg", "\"Mom;Dad.jpg\" is not a valid name: the service cannot take a name that holds \";\"."},
        {"mother.jpg", "album", "\"album\" already exists in this folder."},
        {"album", "mother.jpg", "\"mother.jpg\" already exists in this folder."},
        {"gone.jpg", "here.jpg", "\"gone.jpg\" is no longer there."},
    };
    for (const auto& row : refused) {
        EXPECT_EQ(renameInFolder(attached, row.oldName, row.newName), QString(row.message)) << row.newName;
        // The rows share one folder, so each relies on the refusals before it having changed
        // nothing.
        EXPECT_EQ(treeDigest(folder), before) << row.newName;
    }

    // A file and a folder renamed, their contents kept; the same name again is no change.
    EXPECT_EQ(renameInFolder(attached, "mother.jpg", "Mother's Day.jpg"), QString());
    // An empty result means success.
    EXPECT_EQ(renameInFolder(attached, "album", "Album 1950"), QString());
    // The new name exists already, being the old one, so this case must be settled before the
    // check for a name that is taken.
    EXPECT_EQ(renameInFolder(attached, "Album 1950", "Album 1950"), QString());
    // Compared with digests taken under the old names, which shows that the renames moved the
    // content, including the file inside the folder.
    EXPECT_EQ(fileSha256(attached + "Mother's Day.jpg"), before.value("Attached_Photos/mother.jpg"));
    EXPECT_EQ(fileSha256(attached + "Album 1950/page.jpg"), before.value("Attached_Photos/album/page.jpg"));
    EXPECT_FALSE(QFileInfo::exists(attached + "mother.jpg"));
}

} // namespace
