/*
 * Declares the interactive implementation of Dialogs, whose only state is the title of its message
 * boxes.
 */
#pragma once

#include "platform/dialogs.h"

namespace vl {

// The standard modal message boxes and pickers, parented to the active window.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QString title) : m_title(std::move(title)) {}

    void info(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    // Asks like askYesNo, but in a critical message box.
    bool errorYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    // `value` goes in as the initial text and is changed only when the result is true; `password`
    // hides the typed characters.
    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) override;
    QString chooseFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList chooseFiles(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;

private:
    QString m_title;
};

} // namespace vl
