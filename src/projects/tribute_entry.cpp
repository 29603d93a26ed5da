/*
 * Converts a project entry to and from its fixed-size catalogue record. Encoding writes each field
 * at its offset into a zeroed buffer; decoding reads the same offsets and throws at the first
 * damaged field, so no half-filled entry is returned. Offsets and widths must stay as they are, or
 * existing catalogues could no longer be read.
 */
#include "tribute_entry.h"

#include "platform/vl_error.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace vl {

namespace {

// Offsets of the record's fields; the bytes between them are zero pads.
constexpr int kNameAt = 0;
// The name takes a length byte and up to 150 bytes, 0 to 150; one pad byte then brings the double
// to 152, a multiple of 8.
constexpr int kBirthDateAt = 152;
constexpr int kDeathDateAt = 160;
constexpr int kSubmitterAt = 168;
constexpr int kVisitTimeAt = 320;
constexpr int kFolderAt = 328;
// The path texts follow each other without pads, 251 bytes apart. The last ends at 1332, and four
// pad bytes fill the record to 1336.
constexpr int kFtpDirAt = 579;
constexpr int kRequestsFileAt = 830;
constexpr int kThemesAt = 1081;

bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

QByteArray fitUtf8(QByteArray bytes, int maxBytes)
{
    if (bytes.size() <= maxBytes) return bytes;
    // The byte at the cut is the first one dropped. If it continues a character, the cut moves
    // back to that character's start: with a limit of 150 and a two-byte letter at 149 and 150,
    // 149 bytes remain.
    int cut = maxBytes;
    while (cut > 0 && isUtf8Continuation(bytes[cut])) --cut;
    bytes.truncate(cut);
    return bytes;
}

void putText(QByteArray& record, int at, const QString& text, int maxBytes)
{
    const QByteArray bytes = fitUtf8(text.toUtf8(), maxBytes);
    // One byte holds the length, so no field may be wider than 255 bytes.
    record[at] = static_cast<char>(bytes.size());
    std::memcpy(record.data() + at + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void putDate(QByteArray& record, int at, double value)
{
    qToLittleEndian(std::bit_cast<quint64>(value), record.data() + at);
}

QString takeText(const QByteArray& record, int at, int maxBytes, const char* field)
{
    // Without the unsigned cast, lengths above 127 would turn negative where char is signed and
    // slip past the check below.
    const int length = static_cast<unsigned char>(record[at]);
    if (length > maxBytes)
        throw VlError(QStringLiteral("Damaged record: field %1 claims %2 bytes").arg(QLatin1String(field)).arg(length));
    const QByteArray bytes = record.mid(at + 1, length);
    QString text = QString::fromUtf8(bytes);
    // A text that does not survive the round trip is not UTF-8: reading it would change the name.
    if (text.toUtf8() != bytes)
        throw VlError(QStringLiteral("Damaged record: field %1 is not UTF-8 text").arg(QLatin1String(field)));
    return text;
}

double takeDate(const QByteArray& record, int at, const char* field)
{
    const double value = std::bit_cast<double>(qFromLittleEndian<quint64>(record.constData() + at));
    // Only NaN and infinities are refused; any finite number passes, however unlikely as a date.
    if (!std::isfinite(value))
        throw VlError(QStringLiteral("Damaged record: field %1 is not a date").arg(QLatin1String(field)));
    return value;
}

}  // namespace

QString fitToField(const QString& text, int maxBytes) { return QString::fromUtf8(fitUtf8(text.toUtf8(), maxBytes)); }

// Gives the entry in memory the same texts a stored record would return, except FtpDir, which is
// fitted here but not stored.
TTribute_Entry fittedEntry(TTribute_Entry entry)
{
    entry.Name = fitToField(entry.Name, kNameMaxBytes);
    entry.Submitter = fitToField(entry.Submitter, kSubmitterMaxBytes);
    entry.Folder = fitToField(entry.Folder, kPathMaxBytes);
    entry.FtpDir = fitToField(entry.FtpDir, kPathMaxBytes);
    entry.RequestsFile = fitToField(entry.RequestsFile, kPathMaxBytes);
    entry.Themes = fitToField(entry.Themes, kPathMaxBytes);
    return entry;
}

QByteArray encodeTributeEntry(const TTribute_Entry& entry)
{
    QByteArray record(kTributeEntrySize, '\0');
    putText(record, kNameAt, entry.Name, kNameMaxBytes);
    putDate(record, kBirthDateAt, entry.BirthDate);
    putDate(record, kDeathDateAt, entry.DeathDate);
    putText(record, kSubmitterAt, entry.Submitter, kSubmitterMaxBytes);
    putDate(record, kVisitTimeAt, entry.VisitTime);
    putText(record, kFolderAt, entry.Folder, kPathMaxBytes);
    putText(record, kFtpDirAt, QString(), kPathMaxBytes);
    putText(record, kRequestsFileAt, entry.RequestsFile, kPathMaxBytes);
    putText(record, kThemesAt, entry.Themes, kPathMaxBytes);
    return record;
}

TTribute_Entry decodeTributeEntry(const QByteArray& record)
{
    // Checked first, because the reads below use fixed offsets without testing the record's
    // length.
    if (record.size() != kTributeEntrySize) throw VlError(QStringLiteral("Damaged record: wrong size"));
    TTribute_Entry entry;
    entry.Name = takeText(record, kNameAt, kNameMaxBytes, "Name");
    entry.BirthDate = takeDate(record, kBirthDateAt, "BirthDate");
    entry.DeathDate = takeDate(record, kDeathDateAt, "DeathDate");
    entry.Submitter = takeText(record, kSubmitterAt, kSubmitterMaxBytes, "Submitter");
    entry.VisitTime = takeDate(record, kVisitTimeAt, "VisitTime");
    entry.Folder = takeText(record, kFolderAt, kPathMaxBytes, "Folder");
    entry.FtpDir = takeText(record, kFtpDirAt, kPathMaxBytes, "FtpDir");
    entry.RequestsFile = takeText(record, kRequestsFileAt, kPathMaxBytes, "RequestsFile");
    entry.Themes = takeText(record, kThemesAt, kPathMaxBytes, "Themes");
    return entry;
}

// Needs a non-empty record. "Ann" gives four bytes, the length 3 and the letters. Names that
// differ only beyond their first 150 bytes compare equal, since both were cut when encoded.
QByteArray storedNameOf(const QByteArray& record)
{
    return record.left(1 + static_cast<unsigned char>(record[kNameAt]));
}

}  // namespace vl
