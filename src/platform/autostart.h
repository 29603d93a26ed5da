#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// Programs started with the user's session: one desktop entry per name in the autostart folder,
// whose Exec line starts the command. A command is the program followed by its arguments; the Exec
// line quotes and escapes each of them as desktop entries require, so any path starts the program
// it names (blanks, quotes, "$", "`", backslashes and "%" included; see kShellStart).
class Autostart {
public:
    // The desktop's loader looks the program up before it expands "%%", so it never finds a program
    // whose path holds "%" and refuses the entry. Such a program is started by the shell instead, as an
    // argument (arguments are expanded as usual): the Exec line starts with these three.
    static inline const QStringList kShellStart = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                                   QStringLiteral("exec \"$0\" \"$@\"")};

    explicit Autostart(QString folder);
    Autostart();  // the session's autostart folder (autostartDir())

    void set(const QString& name, const QStringList& command);
    // Returns false when there was no such entry (not an error).
    bool remove(const QString& name);
    bool exists(const QString& name) const;

private:
    QString entryPath(const QString& name) const;
    QString m_folder;
};

} // namespace vl
