/*
 * Checks the 1336-byte record of a tribute entry: encoding, decoding, the cutting of long texts
 * and the refusal of damaged bytes. johnSmithRecord lays the bytes out by hand and johnSmith gives
 * the same person as an entry. Encoder and decoder are each held against the hand-made bytes, so a
 * wrong offset that both shared would still be found.
 */
#include "catalogue_fixture.h"

#include "platform/vl_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace vl;
using namespace vl::test;

namespace {

// Overwrites in place and does not enlarge the record, so the caller must make sure that the bytes
// fit behind the offset.
void put(QByteArray& record, int at, const QByteArray& bytes)
{
    std::memcpy(record.data() + at, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A text field is a length byte followed by the text: "John Smith" puts 10 at the offset and its
// letters in the ten bytes behind it.
void putText(QByteArray& record, int at, const QByteArray& text)
{
    record[at] = static_cast<char>(text.size());
    put(record, at + 1, text);
}

// The record of John Smith as laid out field by field, independent of the code under test.
QByteArray johnSmithRecord()
{
    // Starts as zeros, so unused field space and fields left out below are expected to be zero in
    // the encoded record too.
    QByteArray record(1336, '\0');
    putText(record, 0, "John Smith");
    put(record, 152, QByteArray::fromHex("00000000804bc640"));  // 1931-04-02 = day 11415
    put(record, 160, QByteArray::fromHex("00000000e078e340"));  // 2009-03-07 = day 39879
    putText(record, 168, "Mary Jones");
    // Times are day counts stored as little-endian doubles, the hour being a fraction of the day:
    // 14:00 on day 39882 is 39882 + 14/24, about 39882.583.
    put(record, 320, QByteArray::fromHex("abaaaaaa5279e340"));  // 2009-03-10 at 14:00
    putText(record, 328, "/fh/Tributes/John_Smith_2009_3_7/");
    putText(record, 830, "requests.txt");
    putText(record, 1081, "12,7,30");
    return record;
}

TTribute_Entry johnSmith()
{
    // The fields not set here come from tributeNamed, whose values have to agree with the dates,
    // submitter and requests file laid out above.
    TTribute_Entry entry = tributeNamed("John Smith", "/fh/Tributes/John_Smith_2009_3_7/");
    entry.Themes = "12,7,30";
    entry.FtpDir = "John_Smith_2009_3_7";  // memory only: stored with length 0
    return entry;
}

TEST(TributeEntry, RecordMatchesTheFieldLayoutByteForByte)
{
    // Compared as hex so that a mismatch can be read in the failure message.
    EXPECT_EQ(encodeTributeEntry(johnSmith()).toHex(), johnSmithRecord().toHex());

    const TTribute_Entry read = decodeTributeEntry(johnSmithRecord());
    EXPECT_EQ(read.Name, "John Smith");
    EXPECT_EQ(read.Submitter, "Mary Jones");
    EXPECT_EQ(read.Folder, "/fh/Tributes/John_Smith_2009_3_7/");
    EXPECT_EQ(read.FtpDir, "");
    EXPECT_EQ(read.RequestsFile, "requests.txt");
    EXPECT_EQ(read.Themes, "12,7,30");
    EXPECT_EQ(fromDayCount(read.VisitTime), QDateTime(QDate(2009, 3, 10), QTime(14, 0)));
    EXPECT_EQ(fromDayCount(read.BirthDate).date(), QDate(1931, 4, 2));
}

TEST(TributeEntry, TextsAreCutToTheirFieldNeverInsideAUtf8Sequence)
{
    struct Case {
        QString text;
        int maxBytes;
        QString expected;
    };
    const QString a149(149, 'a');
    // The limit counts UTF-8 bytes, not characters: 149 letters and a two-byte "é" make 151, so
    // the "é" goes entirely and 149 remain. In the last case the cut falls inside a number, and 23
    // is stored as 2.
    for (const Case& c :
         {Case{QString(151, 'n'), 150, QString(150, 'n')},
          Case{a149 + QStringLiteral("é"), 150, a149},                            // 2 bytes, 1 fits
          Case{QString(148, 'a') + QStringLiteral("€"), 150, QString(148, 'a')},  // 3 bytes, 2 fit
          Case{QString(148, 'a') + QStringLiteral("é"), 150, QString(148, 'a') + QStringLiteral("é")},
          Case{QString(248, '1') + QStringLiteral(",23"), 250, QString(248, '1') + QStringLiteral(",2")}})
        EXPECT_EQ(fitToField(c.text, c.maxBytes), c.expected) << c.text.size();

    TTribute_Entry entry = tributeNamed(a149 + QStringLiteral("é"));
    entry.Folder = QString(300, 'f');
    // Encoding makes the same cut by itself, so an entry that was not fitted first cannot spill
    // into the next field. The unused last byte of the name stays zero.
    const QByteArray record = encodeTributeEntry(entry);
    EXPECT_EQ(static_cast<unsigned char>(record[0]), 149);
    EXPECT_EQ(record[150], '\0');
    EXPECT_EQ(static_cast<unsigned char>(record[328]), 250);
    EXPECT_EQ(fittedEntry(entry).Name, a149);
    EXPECT_EQ(decodeTributeEntry(record).Name, a149);
}

TEST(TributeEntry, DamagedRecordsAreRefused)
{
    const QByteArray good = johnSmithRecord();
    QByteArray tooLong = good;
    // One more than the 150 bytes the name field can hold.
    tooLong[0] = static_cast<char>(151);
    QByteArray notUtf8 = good;
    notUtf8[1] = static_cast<char>(0xC3);  // a lead byte followed by "o"
    QByteArray notADate = good;
    const double infinite = std::numeric_limits<double>::infinity();
    // Infinity is a valid double but stands for no day.
    put(notADate, 160, QByteArray(reinterpret_cast<const char*>(&infinite), sizeof infinite));
    // The last case is one byte short of a whole record.
    for (const QByteArray& damaged : {tooLong, notUtf8, notADate, good.left(1335)})
        EXPECT_THROW(decodeTributeEntry(damaged), VlError);
}

}  // namespace
