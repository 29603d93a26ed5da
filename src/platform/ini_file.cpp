#include "ini_file.h"

#include "atomic_file.h"
#include "stored_names.h"
#include "replaced_file_lock.h"
#include "vl_error.h"

#include <QByteArrayList>
#include <QFile>

#include <optional>

namespace vl {

namespace {

// The file as lines without their endings. Lines are kept as bytes so a write leaves every other
// line exactly as it was, whatever its encoding.
struct IniText {
    QByteArrayList lines;
    QByteArray newline = "\n";
};

IniText readText(const QString& path, bool forWriting)
{
    IniText text;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (forWriting && file.exists())
            throw VlError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return text;  // a missing (or, for readers, unreadable) file holds no keys
    }
    QByteArray content = file.readAll();
    if (content.contains("\r\n")) text.newline = "\r\n";
    if (content.endsWith('\n')) content.chop(1);
    if (content.isEmpty()) return text;
    text.lines = content.split('\n');
    for (QByteArray& line : text.lines)
        if (line.endsWith('\r')) line.chop(1);
    return text;
}

// Every lookup parses the whole file: a line without the one character a header or an entry needs
// is passed over before any text is built from it.
std::optional<QString> sectionNameOf(const QByteArray& line)
{
    if (!line.contains('[')) return std::nullopt;
    const QString t = QString::fromUtf8(line).trimmed();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (!t.startsWith(QLatin1Char('[')) || close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

struct KeyLine {
    QString key;
    QString value;
};

std::optional<KeyLine> keyLineOf(const QByteArray& line)
{
    if (!line.contains('=')) return std::nullopt;
    const QString t = QString::fromUtf8(line);
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0 || t.trimmed().startsWith(QLatin1Char(';'))) return std::nullopt;
    // A stray carriage return inside a line reads as the space a write would have put there: a
    // value is always one line.
    QString value = t.mid(eq + 1);
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return KeyLine{t.left(eq).trimmed(), value.trimmed()};
}


// Where a key is, or would go: the first section of that name counts, as in the Windows profile API.
struct Location {
    qsizetype sectionLine = -1;
    qsizetype lastEntryLine = -1;  // last non-blank line of the section (the header if none)
    qsizetype keyLine = -1;
    QString value;
};

// Calls `visit(index, line)` for every line of the first section named `section` and returns the
// header's index (-1 when there is no such section).
template <typename Visit>
qsizetype visitSection(const IniText& text, const QString& section, Visit visit)
{
    qsizetype header = -1;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const QByteArray& line = text.lines[i];
        if (const std::optional<QString> name = sectionNameOf(line)) {
            if (header >= 0) break;
            if (sameStoredName(*name, section)) header = i;
            continue;
        }
        if (header >= 0) visit(i, line);
    }
    return header;
}

Location locate(const IniText& text, const QString& section, const QString& key)
{
    Location at;
    at.sectionLine = visitSection(text, section, [&](qsizetype i, const QByteArray& line) {
        if (!line.trimmed().isEmpty()) at.lastEntryLine = i;
        if (at.keyLine >= 0) return;
        if (const std::optional<KeyLine> entry = keyLineOf(line); entry && sameStoredName(entry->key, key)) {
            at.keyLine = i;
            at.value = entry->value;
        }
    });
    if (at.lastEntryLine < 0) at.lastEntryLine = at.sectionLine;
    return at;
}

std::optional<QString> lookup(const QString& path, const QString& section, const QString& key)
{
    const Location at = locate(readText(path, false), section, key);
    if (at.keyLine < 0) return std::nullopt;
    return at.value;
}

ReplacedFileLock lockForWriting(const QString& path)
{
    try {
        return ReplacedFileLock(path, ReplacedFileLock::Mode::Exclusive);
    } catch (const VlError& e) {
        throw VlError(QStringLiteral("Cannot write %1: %2").arg(path, e.message()));
    }
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return lookup(m_path, section, key).value_or(defaultValue);
}

IniSection IniFile::readSection(const QString& section) const
{
    IniSection entries;
    visitSection(readText(m_path, false), section, [&](qsizetype, const QByteArray& line) {
        if (std::optional<KeyLine> entry = keyLineOf(line)) entries.m_entries.append({entry->key, entry->value});
    });
    return entries;
}

QString IniSection::readString(const QString& key, const QString& defaultValue) const
{
    for (const auto& [name, value] : m_entries)
        if (sameStoredName(name, key)) return value;
    return defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> text = lookup(m_path, section, key);
    bool ok = false;
    const int value = text ? text->toInt(&ok, 10) : 0;
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Several programs write the same file: the lock keeps a write from replacing the file with a
    // copy read before another program's write.
    const ReplacedFileLock lock = lockForWriting(m_path);
    IniText text = readText(m_path, true);
    const Location at = locate(text, section, key);
    // A line break would split the entry in two; the profile format has no escape for it.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray entry = (key + QLatin1Char('=') + oneLine).toUtf8();

    if (at.keyLine >= 0) {
        if (text.lines[at.keyLine] == entry) return;
        text.lines[at.keyLine] = entry;
    } else if (at.sectionLine >= 0) {
        text.lines.insert(at.lastEntryLine + 1, entry);
    } else {
        if (!text.lines.isEmpty() && !text.lines.last().trimmed().isEmpty()) text.lines.append(QByteArray());
        text.lines.append((QLatin1Char('[') + section + QLatin1Char(']')).toUtf8());
        text.lines.append(entry);
    }
    replaceFileAtomically(m_path, text.lines.join(text.newline) + text.newline, kPrivateFileMode);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace vl
