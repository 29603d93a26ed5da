#pragma once

#include "platform/dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vl {

// Dialogs for an unattended run (the README demo): every message and question goes to `report` and is
// answered at once, as a cautious user would — No, Cancel, nothing typed; the file pickers answer with
// what the run queued for them, once.
class UnattendedDialogs final : public Dialogs {
public:
    using Report = std::function<void(const QString& kind, const QString& text)>;
    explicit UnattendedDialogs(Report report) : m_report(std::move(report)) {}

    void info(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool errorYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) override;
    QString chooseFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList chooseFiles(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;

    QStringList filesToChoose;
    QString fileToChoose;

private:
    Report m_report;
};

} // namespace vl
