#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// Every message box, question and picker the programs show. Production shows Qt dialogs; tests
// answer from a script and record every text.
class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;
    virtual void info(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    virtual bool askYesNo(const QString& text) = 0;
    // An error box with Yes and No (a failure that the user may try again); true for Yes.
    virtual bool errorYesNo(const QString& text) { return askYesNo(text); }
    virtual Answer askYesNoCancel(const QString& text) = 0;
    // False when the user cancelled; `value` holds the initial text and receives the answer.
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) = 0;
    virtual QString chooseFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QStringList chooseFiles(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
};

} // namespace vl
