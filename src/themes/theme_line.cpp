#include "themes/theme_line.h"

#include "platform/vl_error.h"

#include <array>

namespace vl {

namespace {

// Key and "=" of each field, in order; only their lengths matter to the reader.
constexpr std::array<int, 9> kPrefixLengths = {9, 11, 11, 11, 13, 13, 17, 14, 18};

qint32 integerField(const QString& value)
{
    bool ok = false;
    const qint32 number = value.toInt(&ok, 10);
    // toInt forgives surrounding blanks; the service's numbers have none, and neither does the reader.
    if (!ok || value.trimmed() != value) throw VlError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return number;
}

} // namespace

bool isThemeLine(const QString& line)
{
    return line.contains(QLatin1String("theme_id="));
}

ThemeLine parseThemeLine(const QString& line)
{
    std::array<QString, 9> values;
    qsizetype at = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        at += kPrefixLengths[i];
        const qsizetype end = at <= line.size() ? line.indexOf(QLatin1Char(';'), at) : -1;
        if (end < 0) throw VlError(QStringLiteral("Theme line ends before field %1: %2").arg(i + 1).arg(line));
        values[i] = line.mid(at, end - at);
        at = end + 1;
    }
    ThemeLine theme;
    theme.themeId = integerField(values[0]);
    theme.category = integerField(values[1]);
    theme.groupName = values[2];
    theme.description = values[3];
    theme.previewKind = integerField(values[4]);
    theme.previewFolder = values[5];
    theme.previewFileName = values[6];
    theme.secondFolder = values[7];
    theme.secondFileName = values[8];
    return theme;
}

QString serverFolderOf(const QString& value)
{
    return value.left(value.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace vl
