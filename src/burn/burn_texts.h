/*
 * Holds the sentences the burner shows: fixed ones as constants, and functions for those that
 * carry a size, a name or an offset.
 */
#pragma once

#include <QString>

// The burner's words, in one place.
namespace vl::burn_texts {

inline const QString kNoBurner = QStringLiteral("No disc burner was found.");
inline const QString kNoDisc = QStringLiteral("There is no disc in the drive. Insert a blank DVD.");
inline const QString kClosedDisc = QStringLiteral("The disc in the drive is closed and cannot be written. Insert a blank DVD.");
inline const QString kUsedDisc = QStringLiteral("The disc in the drive already holds data. Insert a blank DVD.");
inline const QString kUnsuitableDisc = QStringLiteral("The disc in the drive cannot be written by this drive.");
// Given for a stop during the write as well as during the check.
inline const QString kAborted = QStringLiteral("Burning was aborted. The disc may be unusable.");
inline const QString kDone = QStringLiteral("The disc was burnt and checked: it holds the file exactly.");

// "4.38 GB": binary gigabytes with two decimals, as disc sizes are usually given ("3.5 MB" below one).
QString sizeText(qint64 bytes);
QString notAnImage(const QString& file);
QString unreadableFile(const QString& file);
QString tooSmall(qint64 discBytes, qint64 fileBytes);
QString driveUnavailable(const QString& drive, const QString& detail);
QString writeFailed(const QString& detail);
// The offset is the start of the chunk that failed; the unreadable place may lie further in.
QString verifyUnreadable(qint64 offset, const QString& detail);
// The offset is the exact first byte that differs.
QString verifyMismatch(qint64 offset);

} // namespace vl::burn_texts
