/*
 * Reads an autostart desktop entry back as the list of arguments it would run, so tests can
 * compare commands and not quoting. The two layers of quoting come off in a fixed order: string
 * escapes of the whole value first, then the Exec line's own quotes. A leading shell start is
 * dropped.
 */
#include "autostart_entry.h"

#include "platform/app_paths.h"
#include "platform/autostart.h"

#include <QFile>

namespace vl::test {

namespace {

// Undoes the desktop entry string escapes.
QString unescapedEntryValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 's': out += QLatin1Char(' '); break;
        // Covers the doubled backslash, which becomes one; an unknown escape loses its backslash.
        default: out += value[i];
        }
    }
    return out;
}

// The Exec line's arguments: blanks separate, "..." groups with "\\" escaping, "%%" is "%".
QStringList execArguments(const QString& line)
{
    QStringList arguments;
    QString current;
    // Kept apart from `current` being empty, so that "" still counts as an argument while a run of
    // blanks adds none.
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument) arguments << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (inQuotes && c == QLatin1Char('\\') && i + 1 < line.size()) {
            // The next character is taken literally, so an escaped quote does not end the group.
            current += line[++i];
        } else if (c == QLatin1Char('%') && i + 1 < line.size() && line[i + 1] == QLatin1Char('%')) {
            current += line[++i];
        } else {
            current += c;
        }
    }
    if (inArgument) arguments << current;
    return arguments;
}

} // namespace

QStringList autostartCommand(const QString& name)
{
    QFile file(autostartDir() + name + QStringLiteral(".desktop"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inMainGroup = false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        if (line.endsWith(QLatin1Char('\n'))) line.chop(1);
        // Each group header sets the flag anew, so an Exec line in another group is passed over.
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec="))) {
            const QStringList arguments = execArguments(unescapedEntryValue(line.mid(5)));
            // The shell runs the rest as it is.
            const qsizetype shell = Autostart::kShellStart.size();
            return arguments.mid(0, shell) == Autostart::kShellStart ? arguments.mid(shell) : arguments;
        }
    }
    // No Exec line gives the same empty list as no file.
    return {};
}

} // namespace vl::test
