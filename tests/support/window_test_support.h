#pragma once

#include "platform/shell.h"

#include <QStringList>

#include <functional>

class QDialog;

namespace vl {
struct AppContext;
}

namespace vl::test {

// A shell that starts and opens nothing and records what it was asked to do.
class RecordingShell final : public Shell {
public:
    QStringList opened;
    QStringList started;    // program paths
    QStringList arguments;  // each started program's arguments, joined by blanks

    bool open(const QString& documentOrUrl) override
    {
        opened << documentOrUrl;
        return true;
    }
    bool startProgram(const QString& program, const QStringList& args, const QString&, bool) override
    {
        started << program;
        arguments << args.join(QLatin1Char(' '));
        return true;
    }
    bool startCommandLine(const QString& commandLine, const QString&) override
    {
        started << commandLine;
        return true;
    }
};

// Installs a RecordingShell in the context and returns it (owned by the context).
RecordingShell& recordShell(AppContext& ctx);

// The program's own modal dialogs run as `script` says instead of blocking in exec(): the dialog is
// shown, the script drives it, and a dialog still open afterwards is closed as cancelled. The result
// is the dialog's. `count` (when given) counts the dialogs run.
void driveModals(AppContext& ctx, std::function<void(QDialog& dialog)> script, int* count = nullptr);

// Counts the click and mouse-over sounds played.
struct SoundCounter {
    int clicks = 0;
    int mouseOvers = 0;
    void install(AppContext& ctx);
};

} // namespace vl::test
