#pragma once

#include <QString>

namespace vl {

// Programs started with the user's session: one desktop entry per name in the autostart folder,
// whose Exec line is the stored command line.
class Autostart {
public:
    explicit Autostart(QString folder);
    Autostart();  // the session's autostart folder (autostartDir())

    void set(const QString& name, const QString& commandLine);
    // Returns false when there was no such entry (not an error).
    bool remove(const QString& name);
    bool exists(const QString& name) const;
    // Empty when there is no such entry.
    QString command(const QString& name) const;

private:
    QString entryPath(const QString& name) const;
    QString m_folder;
};

} // namespace vl
