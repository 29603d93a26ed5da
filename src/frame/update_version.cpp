/*
 * Reads the two version numbers from the downloaded file and builds the byte sequence that the
 * updater's signature is checked against.
 */
#include "frame/update_version.h"

#include "platform/vl_error.h"

#include <QList>
#include <QString>

namespace vl {

namespace {

int wholeNumber(const QList<QByteArray>& lines, qsizetype index)
{
    // A missing line becomes empty text, which toInt() rejects like any other non-number.
    QString text = index < lines.size() ? QString::fromUtf8(lines[index]) : QString();
    // With CRLF line ends, split('\n') leaves "5\r", which becomes "5".
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) throw VlError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

} // namespace

UpdateVersion readUpdateVersion(const QByteArray& versionFile)
{
    const QList<QByteArray> lines = versionFile.split('\n');
    return {wholeNumber(lines, 0), wholeNumber(lines, 1)};
}

bool isNewerVersion(const QByteArray& versionFile, int major, int minor)
{
    return readUpdateVersion(versionFile).isNewerThan(major, minor);
}

QByteArray signedUpdateContent(UpdateVersion version, const QByteArray& updater)
{
    // Version 5.2 gives "Vellora update 5.2", a line feed, then the updater's bytes.
    return "Vellora update " + QByteArray::number(version.major) + '.' + QByteArray::number(version.minor) + '\n'
           + updater;
}

} // namespace vl
