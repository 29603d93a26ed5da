/*
 * Builds the messages shown for a burn from sizes, byte offsets, file names and the detail a drive
 * reports, leaving the detail out when it is empty.
 */
#include "burn_texts.h"

namespace vl::burn_texts {

namespace {

QString withDetail(const QString& text, const QString& detail)
{
    // Joined with + after the text is complete, so a %1 inside the detail is not taken for a place
    // marker.
    return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

} // namespace

QString sizeText(qint64 bytes)
{
    constexpr double kMegabyte = 1024.0 * 1024.0;
    // A test image or a small disc in megabytes, so that it never reads "0.00 GB".
    if (bytes < 1024 * kMegabyte) return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / kMegabyte, 0, 'f', 1);
    // From 1073741824 bytes on: 4700372992 / 1073741824 = 4.378, shown as 4.38 GB; one byte below
    // the limit still reads 1024.0 MB.
    return QStringLiteral("%1 GB").arg(static_cast<double>(bytes) / (1024.0 * kMegabyte), 0, 'f', 2);
}

QString notAnImage(const QString& file)
{
    return QStringLiteral("\"%1\" is not a disc image (ISO 9660 or UDF); only a DVD image file can be burnt.").arg(file);
}

QString unreadableFile(const QString& file)
{
    return QStringLiteral("The file \"%1\" cannot be read.").arg(file);
}

QString tooSmall(qint64 discBytes, qint64 fileBytes)
{
    return QStringLiteral("The disc holds %1; this file needs %2.").arg(sizeText(discBytes), sizeText(fileBytes));
}

// BurnJob passes the drive's address here, not the name from the list.
QString driveUnavailable(const QString& drive, const QString& detail)
{
    return withDetail(QStringLiteral("The drive %1 cannot be used.").arg(drive), detail);
}

QString writeFailed(const QString& detail)
{
    return withDetail(QStringLiteral("Writing the disc failed. The disc may be unusable."), detail);
}

QString verifyUnreadable(qint64 offset, const QString& detail)
{
    return withDetail(QStringLiteral("The disc could not be read back at byte %1 to check it. The disc may be unusable.")
                          .arg(offset),
                      detail);
}

QString verifyMismatch(qint64 offset)
{
    return QStringLiteral("The disc does not hold the file: they differ from byte %1 on. The disc may be unusable.").arg(offset);
}

} // namespace vl::burn_texts
