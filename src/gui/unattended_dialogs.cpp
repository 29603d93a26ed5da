/*
 * Answers each dialog at once, without showing a window or waiting. Messages, questions and text
 * prompts go to m_report with a tag that names the answer given, while the choosers report
 * nothing. The file choosers draw on public fields that the run fills beforehand.
 */
#include "gui/unattended_dialogs.h"

#include <utility>

namespace vl {

void UnattendedDialogs::info(const QString& text)
{
    m_report(QStringLiteral("info"), text);
}

void UnattendedDialogs::error(const QString& text)
{
    m_report(QStringLiteral("error"), text);
}

bool UnattendedDialogs::askYesNo(const QString& text)
{
    m_report(QStringLiteral("question, answered No"), text);
    return false;
}

bool UnattendedDialogs::errorYesNo(const QString& text)
{
    m_report(QStringLiteral("error question, answered No"), text);
    return false;
}

Dialogs::Answer UnattendedDialogs::askYesNoCancel(const QString& text)
{
    m_report(QStringLiteral("question, answered Cancel"), text);
    return Answer::Cancel;
}

// Leaves the caller's value untouched, as a cancelled input box would.
bool UnattendedDialogs::inputText(const QString&, const QString& prompt, QString&, bool)
{
    m_report(QStringLiteral("input, cancelled"), prompt);
    return false;
}

QString UnattendedDialogs::chooseFile(const QString&, const QString&, const QString&)
{
    // Takes the queued path and leaves an empty one, so a second call looks like a cancelled
    // picker.
    return std::exchange(fileToChoose, {});
}

QStringList UnattendedDialogs::chooseFiles(const QString&, const QString&, const QString&)
{
    return std::exchange(filesToChoose, {});
}

QString UnattendedDialogs::chooseFolder(const QString&, const QString&)
{
    // Folders have no queue, so this looks like a cancelled picker on every call.
    return {};
}

} // namespace vl
