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
    if (command.value(0).contains(QLatin1Char('%')))
        for (const QString& argument : Autostart::kShellStart) quoted << quotedExecArgument(argument);
    for (const QString& argument : command) quoted << quotedExecArgument(argument);
    return quoted.join(QLatin1Char(' '));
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
    replaceFileAtomically(path, entry.toUtf8(), kPrivateFileMode);
}

bool Autostart::remove(const QString& name)
{
    return QFile::remove(entryPath(name));
}

bool Autostart::exists(const QString& name) const
{
    return QFile::exists(entryPath(name));
}

} // namespace vl
