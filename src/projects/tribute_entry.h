#pragma once

#include <QByteArray>
#include <QString>

namespace vl {

// One project as the catalogue stores it. Dates are day counts since 1899-12-30 (see date_time.h).
struct TTribute_Entry {
    QString Name;  // the honoree's full name as typed; the key of the catalogue
    double BirthDate = 0.0;
    double DeathDate = 0.0;
    QString Submitter;
    double VisitTime = 0.0;  // the first visitation: date plus a whole hour
    QString Folder;          // full path of the project folder, ending in "/"
    QString FtpDir;          // the folder's name on the server; kept in memory only
    QString RequestsFile;    // always "requests.txt"
    QString Themes;          // chosen theme ids, "," separated
};

// Size of one stored record and the widest text of each field, in UTF-8 bytes.
inline constexpr int kTributeEntrySize = 1336;
inline constexpr int kNameMaxBytes = 150;
inline constexpr int kSubmitterMaxBytes = 150;
inline constexpr int kPathMaxBytes = 250;  // Folder, FtpDir, RequestsFile and Themes

// `text` cut to at most `maxBytes` bytes of UTF-8, never inside a multibyte sequence.
QString fitToField(const QString& text, int maxBytes);

// The entry with every text cut to its field's width, as an entry is built before it is stored.
TTribute_Entry fittedEntry(TTribute_Entry entry);

// The record's 1336 bytes: length-prefixed texts, zero padding, little-endian doubles. Texts are
// fitted to their fields; FtpDir is always stored empty.
QByteArray encodeTributeEntry(const TTribute_Entry& entry);

// The entry held by one 1336-byte record. Throws VlError when the record is damaged: a length byte
// beyond its field, a text that is not UTF-8, or a date that is not a finite number.
TTribute_Entry decodeTributeEntry(const QByteArray& record);

// The stored form of the record's name (length byte and characters), which the catalogue compares.
QByteArray storedNameOf(const QByteArray& record);

}  // namespace vl
