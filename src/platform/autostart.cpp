#include "autostart.h"

#include "app_paths.h"
#include "atomic_file.h"
#include "vl_error.h"

#include <QDir>
#include <QFile>

namespace vl {

namespace {

// Desktop entry string escapes: the file stays one value per line whatever the command holds.
QString escapedEntryValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapedEntryValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 's': out += QLatin1Char(' '); break;
        default: out += value[i];
        }
    }
    return out;
}

// One Exec argument: always quoted, with the four characters that stay special inside quotes
// escaped, and "%" doubled (a single one would start a field code).
QString quotedExecArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
        if (c == QLatin1Char('%')) out += QLatin1Char('%');
    }
    return out + QLatin1Char('"');
}

QString execLine(const QStringList& command)
{
    QStringList quoted;
    for (const QString& argument : command) quoted << quotedExecArgument(argument);
    return quoted.join(QLatin1Char(' '));
}

// The Exec line's arguments: blanks separate, "..." groups with "\\" escaping, "%%" is "%".
QStringList execArguments(const QString& line)
{
    QStringList arguments;
    QString current;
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

Autostart::Autostart(QString folder) : m_folder(withTrailingSeparator(folder)) {}

Autostart::Autostart() : Autostart(autostartDir()) {}

QString Autostart::entryPath(const QString& name) const
{
    // The name becomes a file name: it must stay inside the autostart folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        throw VlError(QStringLiteral("Invalid autostart entry name '%1'").arg(name));
    return m_folder + name + QStringLiteral(".desktop");
}

void Autostart::set(const QString& name, const QStringList& command)
{
    const QString path = entryPath(name);
    if (!QDir().mkpath(m_folder)) throw VlError(QStringLiteral("Cannot create the folder %1").arg(m_folder));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(escapedEntryValue(name), escapedEntryValue(execLine(command)));
    replaceFileAtomically(path, entry.toUtf8(), 0644);
}

bool Autostart::remove(const QString& name)
{
    return QFile::remove(entryPath(name));
}

bool Autostart::exists(const QString& name) const
{
    return QFile::exists(entryPath(name));
}

QStringList Autostart::command(const QString& name) const
{
    QFile file(entryPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inMainGroup = false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        if (line.endsWith(QLatin1Char('\n'))) line.chop(1);
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec=")))
            return execArguments(unescapedEntryValue(line.mid(5)));
    }
    return {};
}

} // namespace vl
