/*
 * Keeps typed values in one text file that several programs share. Nothing is cached: a read
 * parses the whole file under a shared lock, and a write goes through modifyStore, which parses it
 * again under an exclusive lock, lets a callback edit the document and replaces the file if the
 * callback returns true. Key and value objects hold only the store's path and the key's path, so
 * they stay usable when another program rewrites the file. Failures to lock, open or replace the
 * store are reported as one kind of VlError.
 */
#include "registry.h"

#include "app_paths.h"
#include "atomic_file.h"
#include "stored_names.h"
#include "replaced_file_lock.h"
#include "vl_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <functional>
#include <optional>

namespace vl {

namespace {

// --- Text form -------------------------------------------------------------------------------------
// [\Software\Vellora]
// Path=s:/opt/vellora/
// MajorVersion=i:3
// Control characters and the characters that carry meaning at that place are written as %XX, so any
// text (newlines, "=", "[", non-ASCII) comes back exactly as it was written.

constexpr QLatin1String kValueSpecials("%");
// In a name, "=" would end it early, and "[" or ";" at the start of a line would read as a section
// or a comment.
constexpr QLatin1String kNameSpecials("%=[];");
constexpr QLatin1String kKeySpecials("%]");

// A newline becomes "%0A" and "=" in a name "%3D". The percent sign is in each set of specials, so
// a literal "%41" is written "%2541" and does not come back as "A".
QString escaped(const QString& text, QLatin1String specials)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || specials.contains(c))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

int hexDigit(QChar c)
{
    // A character outside Latin-1 gives 0 here and so falls through to -1.
    const char ch = c.toLatin1();
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. A cut-off "%4" or a malformed "%G1" is no escape
        // and is copied as it stands.
        const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (text[i] == QLatin1Char('%') && low >= 0) {
            out += QChar(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "\Software\Quillet", "Software\Quillet\" and "\software\quillet" name the same key.
QString normalizedKeyPath(const QString& keyPath)
{
    QString path = keyPath;
    while (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
    // Only the outer backslashes are evened out; letter case stays as given and is left to
    // sameStoredName. An empty path becomes a single backslash.
    return QLatin1Char('\\') + path;
}


// The characters are the type tags in the file, so changing one makes parse skip the values
// already stored with it.
enum class ValueType : char { String = 's', Integer = 'i' };

struct StoredValue {
    QString name;
    ValueType type = ValueType::String;
    QString data;
};

struct StoredKey {
    QString path;
    QList<StoredValue> values;

    // The pointer leads into the list and holds only until the list changes. Of two values with
    // the same name the first one counts.
    StoredValue* find(const QString& name)
    {
        for (StoredValue& v : values)
            if (sameStoredName(v.name, name)) return &v;
        return nullptr;
    }
};

struct StoreDocument {
    QList<StoredKey> keys;

    StoredKey* find(const QString& keyPath)
    {
        for (StoredKey& k : keys)
            if (sameStoredName(k.path, keyPath)) return &k;
        return nullptr;
    }
    // The reference lies inside keys, so adding another key may invalidate it.
    StoredKey& findOrAdd(const QString& keyPath)
    {
        if (StoredKey* k = find(keyPath)) return *k;
        keys.append(StoredKey{keyPath, {}});
        return keys.last();
    }

    static StoreDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;
};

StoreDocument StoreDocument::parse(const QByteArray& bytes)
{
    StoreDocument doc;
    StoredKey* current = nullptr;
    for (QByteArray raw : bytes.split('\n')) {
        // Drops the line ending of a file saved with CRLF. A carriage return that belongs to a
        // value is stored as "%0D" and is not touched.
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A section that appears twice is merged into the first. Keys are added only here,
            // where current is set anew, so it does not go stale.
            current = &doc.findOrAdd(unescaped(line.mid(1, line.size() - 2)));
            continue;
        }
        // The first "=" is the separator, since one in a name is escaped: "Path=s:a=b" gives the
        // name "Path" and the data "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString typed = line.mid(eq + 1);
        // Lines before the first section, without "=" or without a type tag are skipped. They are
        // not kept in the document, so the next write drops them from the file.
        if (!current || eq < 0 || typed.size() < 2 || typed[1] != QLatin1Char(':')) continue;
        const char type = typed[0].toLatin1();
        if (type != char(ValueType::String) && type != char(ValueType::Integer)) continue;
        current->values.append(StoredValue{unescaped(line.left(eq)), ValueType(type), unescaped(typed.mid(2))});
    }
    return doc;
}

QByteArray StoreDocument::serialize() const
{
    QString text = QStringLiteral("; Machine-wide values of the Vellora programs: one section per key, s: text, i: integer.\n");
    for (const StoredKey& key : keys) {
        text += QStringLiteral("\n[") + escaped(key.path, kKeySpecials) + QStringLiteral("]\n");
        for (const StoredValue& v : key.values)
            text += escaped(v.name, kNameSpecials) + QLatin1Char('=') + QLatin1Char(char(v.type))
                    + QLatin1Char(':') + escaped(v.data, kValueSpecials) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// --- Access under the lock -------------------------------------------------------------------------

[[noreturn]] void throwInaccessible(const QString& storeFile, const QString& reason)
{
    throw VlError(QStringLiteral("The registry store %1 is not accessible: %2").arg(storeFile, reason));
}

// The store's lock; a lock that cannot be taken makes the store inaccessible.
class StoreLock {
public:
    StoreLock(const QString& storeFile, ReplacedFileLock::Mode mode) : m_lock(take(storeFile, mode)) {}

private:
    // The lock can be neither copied nor moved. Returning it as a temporary builds it directly in
    // m_lock, which lets the try block translate its exception.
    static ReplacedFileLock take(const QString& storeFile, ReplacedFileLock::Mode mode)
    {
        try {
            return ReplacedFileLock(storeFile, mode);
        } catch (const VlError& e) {
            throwInaccessible(storeFile, e.message());
        }
    }

    ReplacedFileLock m_lock;
};

// The caller holds the lock. Only a file that does not exist counts as empty; one that cannot be
// opened throws, or a following write would replace it with an almost empty store.
StoreDocument readUnlocked(const QString& storeFile)
{
    QFile file(storeFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists()) return {};
        throwInaccessible(storeFile, file.errorString());
    }
    return StoreDocument::parse(file.readAll());
}

StoreDocument readStore(const QString& storeFile)
{
    // A store that was never written reads as empty, and reading creates nothing.
    if (!QFileInfo::exists(storeFile)) return {};
    // Locking creates the ".lock" file, so it comes after the check above. Should the store vanish
    // in between, readUnlocked still returns an empty one.
    const StoreLock lock(storeFile, ReplacedFileLock::Mode::Shared);
    return readUnlocked(storeFile);
}

// Re-reads the store under the exclusive lock, applies one change and, when the change reports
// that it altered something, replaces the file.
void modifyStore(const QString& storeFile, const std::function<bool(StoreDocument&)>& change)
{
    const QString folder = QFileInfo(storeFile).absolutePath();
    // The lock file lies in the same folder, so the folder has to exist before the lock is taken.
    if (!QDir().mkpath(folder)) throwInaccessible(storeFile, QStringLiteral("cannot create the folder ") + folder);
    const StoreLock lock(storeFile, ReplacedFileLock::Mode::Exclusive);
    StoreDocument doc = readUnlocked(storeFile);
    if (!change(doc)) return;
    try {
        replaceFileAtomically(storeFile, doc.serialize(), kPrivateFileMode);
    } catch (const VlError& e) {
        throwInaccessible(storeFile, e.message());
    }
}

std::optional<StoredValue> readValue(const QString& storeFile, const QString& keyPath, const QString& name)
{
    StoreDocument doc = readStore(storeFile);
    StoredKey* key = doc.find(keyPath);
    StoredValue* value = key ? key->find(name) : nullptr;
    if (!value) return std::nullopt;
    // Copied out, because the pointer leads into the local document.
    return *value;
}

} // namespace

// --- RegistryKey -----------------------------------------------------------------------------------

RegistryKey::RegistryKey(QString storeFile, QString keyPath)
    : m_storeFile(std::move(storeFile)), m_keyPath(normalizedKeyPath(keyPath))
{
}

bool RegistryKey::valueExists(const QString& name) const
{
    return readValue(m_storeFile, m_keyPath, name).has_value();
}

QString RegistryKey::readString(const QString& name) const
{
    const std::optional<StoredValue> value = readValue(m_storeFile, m_keyPath, name);
    return value ? value->data : QString();
}

int RegistryKey::readInteger(const QString& name) const
{
    const std::optional<StoredValue> value = readValue(m_storeFile, m_keyPath, name);
    if (!value) throw VlError(QStringLiteral("Failed to get data for '%1'").arg(name));
    bool ok = false;
    const int number = value->data.toInt(&ok);
    // Text stored as "s:5" is refused despite its digits, and so is "i:3000000000", which does not
    // fit an int.
    if (value->type != ValueType::Integer || !ok)
        throw VlError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return number;
}

bool RegistryKey::readBool(const QString& name) const
{
    return readInteger(name) != 0;
}

namespace {

void writeValue(const QString& storeFile, const QString& keyPath, const QString& name, ValueType type,
                const QString& data)
{
    modifyStore(storeFile, [&](StoreDocument& doc) {
        StoredKey& key = doc.findOrAdd(keyPath);
        if (StoredValue* existing = key.find(name)) {
            // An equal value leaves the file alone. The type counts too: writing the integer 5
            // over the text "5" is a change.
            if (existing->type == type && existing->data == data) return false;
            existing->type = type;
            existing->data = data;
        } else {
            key.values.append(StoredValue{name, type, data});
        }
        return true;
    });
}

} // namespace

void RegistryKey::writeString(const QString& name, const QString& value)
{
    writeValue(m_storeFile, m_keyPath, name, ValueType::String, value);
}

void RegistryKey::writeInteger(const QString& name, int value)
{
    writeValue(m_storeFile, m_keyPath, name, ValueType::Integer, QString::number(value));
}

void RegistryKey::writeBool(const QString& name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

bool RegistryKey::deleteValue(const QString& name)
{
    bool existed = false;
    // Asked first under the shared lock, so deleting a missing value creates no folder or lock
    // file.
    if (!valueExists(name)) return false;
    modifyStore(m_storeFile, [&](StoreDocument& doc) {
        StoredKey* key = doc.find(m_keyPath);
        if (!key) return false;
        // Decided again under the exclusive lock, as another program may have deleted the value
        // since. Every match goes, so a duplicate in the file cannot surface afterwards.
        existed = key->values.removeIf([&](const StoredValue& v) { return sameStoredName(v.name, name); }) > 0;
        return existed;
    });
    return existed;
}

// --- Registry --------------------------------------------------------------------------------------

Registry::Registry(QString storeFile) : m_storeFile(std::move(storeFile)) {}

QString Registry::defaultStoreFile()
{
    return configHome() + QStringLiteral("registry.reg");
}

RegistryKey Registry::openKey(const QString& keyPath) const
{
    const QString path = normalizedKeyPath(keyPath);
    // Opening a key that exists needs only the shared lock and writes nothing.
    if (!keyExists(path))
        modifyStore(m_storeFile, [&](StoreDocument& doc) {
            // Another program may have added the key between the check and the exclusive lock.
            if (doc.find(path)) return false;
            doc.keys.append(StoredKey{path, {}});
            return true;
        });
    return RegistryKey(m_storeFile, path);
}

bool Registry::keyExists(const QString& keyPath) const
{
    StoreDocument doc = readStore(m_storeFile);
    return doc.find(normalizedKeyPath(keyPath)) != nullptr;
}

} // namespace vl
