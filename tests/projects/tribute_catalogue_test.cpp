/*
 * Checks the tribute catalogue, a file of equal-sized records that is appended to, searched by
 * exact name and held to its ten newest entries. The fixture gives each test its own catalogue
 * file and log. Tests drive it through append, load and find, then compare the file's bytes with
 * freshly encoded records, so a stray or misplaced byte shows. Where a state cannot be reached by
 * appending, the bytes are written directly.
 */
#include "catalogue_fixture.h"

#include "projects/project_folder.h"
#include "projects/tribute_catalogue.h"

#include "support/test_context.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

class Catalogue : public ::testing::Test {
protected:
    TestEnv env;
    // Built on env, so it must stay declared after it.
    TestContext t{env};
    QString path() const { return catalogueFilePath(*t.ctx); }
    QByteArray log() const { return fileBytes(env.appDir() + "log.log"); }
};

// The bytes a catalogue should hold for these names in this order: records back to back, with
// nothing before, between or after them.
QByteArray recordsNamed(const QStringList& names)
{
    QByteArray bytes;
    for (const QString& name : names) bytes += encodeTributeEntry(tributeNamed(name));
    return bytes;
}

TEST_F(Catalogue, AppendWritesTheRecordBytesAndAMissingFileGivesNoNames)
{
    EXPECT_EQ(path(), env.appDir() + "Tributes3.dat");
    EXPECT_TRUE(loadCatalogueNames(*t).isEmpty());
    EXPECT_FALSE(findTributeEntry(*t, "John Smith"));

    const TTribute_Entry entry = tributeNamed("John Smith");
    EXPECT_TRUE(appendTributeEntry(*t, entry));
    EXPECT_EQ(fileBytes(path()), encodeTributeEntry(entry));
    EXPECT_EQ(loadCatalogueNames(*t), QStringList{"John Smith"});
}

TEST_F(Catalogue, ElevenEntriesAreCutToTheTenNewestForGood)
{
    QStringList names;
    for (int i = 0; i < 11; ++i) names << QStringLiteral("Honoree %1").arg(i);
    // The names must differ, since a name already present is refused.
    for (const QString& name : names) ASSERT_TRUE(appendTributeEntry(*t, tributeNamed(name)));

    const QStringList newest = names.mid(1);
    EXPECT_EQ(loadCatalogueNames(*t), newest);
    // The file itself is cut, not only the returned list.
    EXPECT_EQ(fileBytes(path()), recordsNamed(newest));
    EXPECT_FALSE(findTributeEntry(*t, "Honoree 0"));
    // The oldest name is free again: saving it adds a new entry at the end.
    EXPECT_TRUE(appendTributeEntry(*t, tributeNamed("Honoree 0")));
    // The new entry makes eleven again, so "Honoree 1" drops out: nine old names remain and the
    // new one follows.
    EXPECT_EQ(loadCatalogueNames(*t), names.mid(2) << "Honoree 0");
}

TEST_F(Catalogue, NamesMatchExactlyAndAnEntryIsNeverUpdated)
{
    ASSERT_TRUE(appendTributeEntry(*t, tributeNamed("John Smith", "/fh/Tributes/John_Smith_2009_3_7/")));
    const QByteArray first = fileBytes(path());
    // Same name, another death date and folder: nothing is added, the first entry stays.
    TTribute_Entry again = tributeNamed("John Smith", "/fh/Tributes/John_Smith_2011_1_2/");
    // Date and folder both differ, which shows that the name alone decides whether an entry
    // exists.
    again.DeathDate = dayOf(2011, 1, 2);
    EXPECT_FALSE(appendTributeEntry(*t, again));
    EXPECT_EQ(fileBytes(path()), first);
    EXPECT_EQ(findTributeEntry(*t, "John Smith")->Folder, "/fh/Tributes/John_Smith_2009_3_7/");

    // Letter case and leading, trailing or doubled blanks each make a different name.
    for (const char* other : {"john smith", "John Smith ", " John Smith", "John  Smith"})
        EXPECT_FALSE(findTributeEntry(*t, other)) << other;
    EXPECT_TRUE(appendTributeEntry(*t, tributeNamed("john smith")));
    EXPECT_EQ(loadCatalogueNames(*t), (QStringList{"John Smith", "john smith"}));
}

TEST_F(Catalogue, FindTakesTheLastOfSeveralEqualNames)
{
    // Written directly because appending refuses a second entry of the same name.
    writeBytes(path(), encodeTributeEntry(tributeNamed("Ann Lee", "/a/")) +
                           encodeTributeEntry(tributeNamed("Bo", "/b/")) +
                           encodeTributeEntry(tributeNamed("Ann Lee", "/c/")));
    EXPECT_EQ(findTributeEntry(*t, "Ann Lee")->Folder, "/c/");
}

TEST_F(Catalogue, ALongNameIsStoredCutAndNoLongerFindsItsEntry)
{
    const QString longName = QString(150, 'x') + "y";
    // The name has 151 characters and the field holds 150 bytes, so the final "y" is lost. The
    // full name then matches nothing, while the cut one does.
    ASSERT_TRUE(appendTributeEntry(*t, fittedEntry(tributeNamed(longName))));
    EXPECT_FALSE(findTributeEntry(*t, longName));
    EXPECT_TRUE(findTributeEntry(*t, QString(150, 'x')));
    EXPECT_EQ(loadCatalogueNames(*t), QStringList{QString(150, 'x')});
    // The folder still carries the full name.
    EXPECT_EQ(projectFolder("/fh/", longName, QDate(2009, 3, 7)), "/fh/" + longName + "_2009_3_7/");
}

TEST_F(Catalogue, ADamagedFileListsTheNamesBeforeTheDamageAndStaysUntouched)
{
    QStringList names;
    for (int i = 0; i < 11; ++i) names << QStringLiteral("Honoree %1").arg(i);
    QByteArray damaged = encodeTributeEntry(tributeNamed("Damaged"));
    // The first byte of a record is the length of its name, and 200 is more than the 150 the field
    // can hold.
    damaged[0] = static_cast<char>(200);
    const QByteArray bytes = recordsNamed(names) + damaged + recordsNamed({"After"});
    writeBytes(path(), bytes);

    // Eleven names read before the damage, yet nothing is trimmed.
    EXPECT_EQ(loadCatalogueNames(*t), names);
    EXPECT_FALSE(findTributeEntry(*t, "After"));
    // With damage in the file the append is refused, and the bytes stay as they were.
    EXPECT_FALSE(appendTributeEntry(*t, tributeNamed("New One")));
    EXPECT_EQ(fileBytes(path()), bytes);
    // Load, find and append each read the file and each log the damage once. Records count from
    // one, so the one after eleven good ones is number 12.
    EXPECT_EQ(log().count("record 12. Damaged record: field Name claims 200 bytes"), 3) << log().constData();
}

TEST_F(Catalogue, APartialRecordAtTheEndIsIgnoredAndOverwrittenByTheNextAppend)
{
    // 100 bytes are less than one record. The next append starts where the last whole record ends,
    // not at the end of the file, so "Bo" becomes the second record.
    writeBytes(path(), recordsNamed({"Ann Lee"}) + QByteArray(100, 'z'));
    EXPECT_EQ(loadCatalogueNames(*t), QStringList{"Ann Lee"});
    ASSERT_TRUE(appendTributeEntry(*t, tributeNamed("Bo")));
    EXPECT_EQ(fileBytes(path()), recordsNamed({"Ann Lee", "Bo"}));
}

}  // namespace
