/*
 * Turns a parsed catalogue line into local paths and a theme record. makeTheme joins the names as
 * they come, so a line must first pass themeNameProblem. Both the record's paths and the folder a
 * caller creates come from themeGroupFolder, which keeps them in step.
 */
#include "themes/theme.h"

#include "themes/theme_line.h"

#include "platform/contained_path.h"

namespace vl {

namespace {

// A name as a log line can hold it: control characters written as \xNN.
QString printable(const QString& name)
{
    // Two hex digits, padded with zero: a line feed becomes \x0a, so a name cannot split the log
    // line.
    QString out;
    for (const QChar c : name)
        out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                                          : QString(c);
    return out;
}

} // namespace

QString themeCategoryFolder(const QString& appDir, qint32 category)
{
    // In 64 bits: the service may send any 32-bit category.
    return appDir + QStringLiteral("Temp/") + QString::number(qint64(category) + 2) + QLatin1Char('/');
}

QString themeGroupFolder(const QString& appDir, qint32 category, const QString& groupName)
{
    const QString folder = themeCategoryFolder(appDir, category);
    return groupName.isEmpty() ? folder : folder + groupName + QLatin1Char('/');
}

QString themeNameProblem(const ThemeLine& line)
{
    // The entries refer to the line's own strings; nothing is copied, and the array must not
    // outlive the line.
    const struct {
        const QString& name;
        const char* what;
    } names[] = {{line.groupName, "group name"}, {line.previewFileName, "preview file name"},
                  {line.secondFileName, "second file name"}};
    // The first name that fails decides the message; later ones are not looked at.
    for (const auto& [name, what] : names)
        if (!name.isEmpty() && !isPlainName(name))
            return QStringLiteral("the %1 \"%2\" would leave the theme folder").arg(QLatin1String(what), printable(name));
    return {};
}

TTheme makeTheme(const ThemeLine& line, const QString& appDir)
{
    const QString folder = themeGroupFolder(appDir, line.category, line.groupName);
    return TTheme{line.themeId, line.category, line.description, line.previewKind, folder + line.previewFileName,
                  folder + line.secondFileName};
}

} // namespace vl
