#include "frame/update_version.h"

#include "platform/vl_error.h"

#include <QList>
#include <QString>

namespace vl {

namespace {

int wholeNumber(const QList<QByteArray>& lines, qsizetype index)
{
    QString text = index < lines.size() ? QString::fromUtf8(lines[index]) : QString();
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) throw VlError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

} // namespace

bool isNewerVersion(const QByteArray& versionFile, int major, int minor)
{
    const QList<QByteArray> lines = versionFile.split('\n');
    const int serverMajor = wholeNumber(lines, 0);
    const int serverMinor = wholeNumber(lines, 1);
    return serverMajor > major || (serverMajor == major && serverMinor > minor);
}

} // namespace vl
