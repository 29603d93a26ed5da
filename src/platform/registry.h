#pragma once

#include <QString>

namespace vl {

// The machine-wide key/value store the programs share. Backed by one text file with a section per key
// and typed values. Every write re-reads the file under an exclusive lock, changes one value and
// replaces the file atomically, so two programs writing at once never lose each other's values.
// Key paths are compared case-insensitively ("\Software\Quillet" == "\software\quillet").
class RegistryKey {
public:
    RegistryKey(QString storeFile, QString keyPath);

    bool valueExists(const QString& name) const;
    // A missing value reads as empty; an integer value reads as its decimal text.
    QString readString(const QString& name) const;
    // Throws VlError when the value is missing or not an integer.
    int readInteger(const QString& name) const;
    // Throws VlError when the value is missing or not a boolean (integer 1/0).
    bool readBool(const QString& name) const;

    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, int value);
    void writeBool(const QString& name, bool value);
    // Returns false when the value did not exist.
    bool deleteValue(const QString& name);

    const QString& keyPath() const { return m_keyPath; }

private:
    QString m_storeFile;
    QString m_keyPath;
};

class Registry {
public:
    // The store file; defaults to <config home>/registry.reg.
    explicit Registry(QString storeFile = defaultStoreFile());
    static QString defaultStoreFile();

    // Opens a key, creating it when it does not exist yet. Throws VlError when the store is not accessible.
    RegistryKey openKey(const QString& keyPath) const;
    // Opens a key only if the store exists and holds it; for readers that must not create anything.
    bool keyExists(const QString& keyPath) const;

    const QString& storeFile() const { return m_storeFile; }

private:
    QString m_storeFile;
};

} // namespace vl
