/*
 * Answers dialog calls from a queue that the test fills beforehand and records what would have
 * been shown. A question goes through next(), which records it and then takes the front answer, so
 * answers must be queued in the order the questions come. info() and error() only record and use
 * up no answer.
 */
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace vl::test {

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& s : m_shown) out << s.text;
    return out;
}

ScriptedDialogs::Queued ScriptedDialogs::next(const QString& kind, const QString& text)
{
    // Recorded before the queue is looked at, so an unexpected question still shows up in texts().
    m_shown.push_back({kind, text});
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected " << kind.toStdString() << ": " << text.toStdString();
        // ADD_FAILURE does not stop the test, so a value is still needed. Its kind is None, which
        // matches no caller's check, and the caller falls back to its refusal value.
        return {};
    }
    Queued answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

void ScriptedDialogs::info(const QString& text) { m_shown.push_back({QStringLiteral("info"), text}); }
void ScriptedDialogs::error(const QString& text) { m_shown.push_back({QStringLiteral("error"), text}); }

bool ScriptedDialogs::askYesNo(const QString& text)
{
    const Queued a = next(QStringLiteral("askYesNo"), text);
    if (a.kind == Queued::YesNo) return a.yes;
    ADD_FAILURE() << "askYesNo got an answer of another kind";
    return false;
}

bool ScriptedDialogs::errorYesNo(const QString& text)
{
    const Queued a = next(QStringLiteral("errorYesNo"), text);
    if (a.kind == Queued::YesNo) return a.yes;
    ADD_FAILURE() << "errorYesNo got an answer of another kind";
    return false;
}

Dialogs::Answer ScriptedDialogs::askYesNoCancel(const QString& text)
{
    const Queued a = next(QStringLiteral("askYesNoCancel"), text);
    if (a.kind == Queued::YesNoCancel) return a.answer;
    ADD_FAILURE() << "askYesNoCancel got an answer of another kind";
    return Answer::Cancel;
}

bool ScriptedDialogs::inputText(const QString& caption, const QString& prompt, QString& value, bool)
{
    // Caption and prompt are recorded as one text: "Login" and "Name" become "Login\nName".
    const Queued a = next(QStringLiteral("inputText"), caption + QLatin1Char('\n') + prompt);
    // A queued cancel ends here, and `value` keeps what the caller passed in.
    if (a.kind != Queued::Text) return false;
    value = a.text;
    return true;
}

QString ScriptedDialogs::chooseFile(const QString& caption, const QString&, const QString&)
{
    const Queued a = next(QStringLiteral("chooseFile"), caption);
    // An empty string is how a cancelled chooser looks to the caller.
    return a.kind == Queued::Text ? a.text : QString();
}

QStringList ScriptedDialogs::chooseFiles(const QString& caption, const QString&, const QString&)
{
    const Queued a = next(QStringLiteral("chooseFiles"), caption);
    return a.kind == Queued::Files ? a.files : QStringList();
}

QString ScriptedDialogs::chooseFolder(const QString& caption, const QString&)
{
    const Queued a = next(QStringLiteral("chooseFolder"), caption);
    return a.kind == Queued::Text ? a.text : QString();
}

} // namespace vl::test
