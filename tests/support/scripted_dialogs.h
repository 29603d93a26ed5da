#pragma once

#include "platform/dialogs.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace vl::test {

// Dialogs for tests: records every text exactly and answers from a queue. A question with no queued
// answer, or an answer of the wrong kind, fails the running test.
class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind;  // "info", "error", "askYesNo", "errorYesNo", "askYesNoCancel", "inputText", "chooseFile", ...
        QString text;
    };

    // Queue answers in the order the questions will come.
    void answerYesNo(bool yes) { m_answers.push_back({Queued::YesNo, yes, {}, {}, {}}); }
    void answerYesNoCancel(Answer a) { m_answers.push_back({Queued::YesNoCancel, false, a, {}, {}}); }
    // inputText, chooseFile, chooseFolder
    void answerText(const QString& text) { m_answers.push_back({Queued::Text, false, {}, text, {}}); }
    // chooseFiles
    void answerFiles(const QStringList& files) { m_answers.push_back({Queued::Files, false, {}, {}, files}); }
    // inputText or a chooser cancelled
    void answerCancel() { m_answers.push_back({Queued::Cancelled, false, {}, {}, {}}); }

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    bool allAnswersUsed() const { return m_answers.empty(); }

    void info(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool errorYesNo(const QString& text) override;  // answered like askYesNo (answerYesNo)
    Answer askYesNoCancel(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) override;
    QString chooseFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList chooseFiles(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;

private:
    struct Queued {
        enum Kind { None, Cancelled, YesNo, YesNoCancel, Text, Files } kind = None;
        bool yes = false;
        Answer answer = Answer::Cancel;
        QString text;
        QStringList files;
    };
    Queued next(const QString& kind, const QString& text);

    std::deque<Queued> m_answers;
    std::vector<Shown> m_shown;
};

} // namespace vl::test
