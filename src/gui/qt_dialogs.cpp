/*
 * Puts the program's messages and questions to the user through Qt's static modal dialogs. Each
 * call blocks in a nested event loop until the user answers, and takes as parent the window that
 * is active at that moment. Message boxes share the stored title, while the input box and the
 * pickers use the caller's caption. Answers are reduced to plain values, with an empty string or
 * list for a cancelled picker.
 */
#include "gui/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vl {

namespace {
// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* parentWindow() { return QApplication::activeWindow(); }
} // namespace

void QtDialogs::info(const QString& text) { QMessageBox::information(parentWindow(), m_title, text); }

void QtDialogs::error(const QString& text) { QMessageBox::critical(parentWindow(), m_title, text); }

bool QtDialogs::askYesNo(const QString& text)
{
    return QMessageBox::question(parentWindow(), m_title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtDialogs::errorYesNo(const QString& text)
{
    return QMessageBox::critical(parentWindow(), m_title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::askYesNoCancel(const QString& text)
{
    switch (QMessageBox::question(parentWindow(), m_title, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Escape and closing the box end up here together with the Cancel button.
    default:
        return Answer::Cancel;
    }
}

bool QtDialogs::inputText(const QString& caption, const QString& prompt, QString& value, bool password)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parentWindow(), caption, prompt,
                                                 password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // On cancel getText returns an empty string, so copying it regardless would wipe the caller's
    // text.
    if (ok) value = answer;
    return ok;
}

QString QtDialogs::chooseFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, folder, filter);
}

QStringList QtDialogs::chooseFiles(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(parentWindow(), caption, folder, filter);
}

QString QtDialogs::chooseFolder(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parentWindow(), caption, folder);
}

} // namespace vl
