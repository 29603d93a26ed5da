#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace vl {

// The entries of one section, read from the file at once: for a reader that wants many keys of a
// section, with the same lookup rules as IniFile.
class IniSection {
public:
    QString readString(const QString& key, const QString& defaultValue = {}) const;

private:
    friend class IniFile;
    QList<std::pair<QString, QString>> m_entries;  // in file order: the first entry of a key counts
};

// An INI file with Windows profile semantics: section and key names compare case-insensitively,
// values are trimmed, a missing key reads as the default, and each write goes straight to the file
// (atomic replace), keeping every other line as it was. Writes of several programs to one file take
// turns (a lock file "<path>.lock" beside it), so none of them loses another's value.
class IniFile {
public:
    explicit IniFile(QString path);

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A value that is not a decimal integer reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // "1"/"0" (any non-zero integer is true); anything else reads as the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    IniSection readSection(const QString& section) const;

    // Throw VlError when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace vl
