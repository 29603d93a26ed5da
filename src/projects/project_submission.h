#pragma once

#include "tribute_entry.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace vl {

struct AppContext;
struct ProjectState;

// What Finish needs from the window it runs in.
struct SubmissionWindow {
    // The client agreement shown modally: true only when "I Agree" closed it.
    std::function<bool()> askAgreement;
    // One line of the page's progress memo.
    std::function<void(const QString& line)> addProgressLine;
    // The project folder's upload through the transfer window: true when the job ran to its end.
    std::function<bool(const QString& localFolder, const QString& remoteFolder, const QString& host,
                       const QString& user, const QString& password)>
        uploadFolder;
    // The main window back on screen when the transfer window minimised it.
    std::function<void()> restoreWindow;
    std::function<void()> showStartPage;
};

// How a Finish ended.
enum class FinishOutcome {
    NamesRefused,         // files whose names the file list cannot carry: named, nothing done
    AgreementRefused,     // "You must agree to continue!"
    NotStarted,           // the record, the mail or the folder name failed: shown and logged
    UploadFailed,         // "Upload failed!"
    RegistrationStopped,  // No to "Retry?": files on the server, registered as far as it got
    Failed,               // an error after the upload began: logged
    Done,                 // "    Job done!    "
};

// The submission of the current project: the agreement and its record, the summary mail, the upload
// of the project folder and the three registrations, in that order. Keeps what one Finish leaves for
// the next one.
class ProjectSubmission final {
public:
    ProjectSubmission(AppContext& ctx, ProjectState& state) : m_ctx(ctx), m_state(state) {}

    // Finish, for the project in the page state. `requests` is the messages and requests box;
    // `contactEmails` what the e-mail prompt gave.
    FinishOutcome Finish(const SubmissionWindow& window, const QString& requests, const QString& contactEmails);

    // The themes value of the last Finish ("12;7;").
    QString ProjectThemes;

private:
    // What one Finish submits, copied when it starts: whatever the pages do to the current project
    // meanwhile, the files uploaded and the files registered are the same project's.
    struct Submitted {
        TTribute_Entry tribute;
        QDateTime projectStarted;
        QString requests;
    };

    // True when an earlier Finish registered this very project folder.
    bool projectRegistered(const QString& folder) const;
    FinishOutcome uploadAndRegister(const SubmissionWindow& window, const Submitted& submitted);

    AppContext& m_ctx;
    ProjectState& m_state;
    // The project folder CurrentProjectId was given for.
    QString m_registeredFolder;
};

// The e-mail prompt on the way to the Upload page: the addresses typed, taken as they are, or the
// funeral home's address when the prompt is cancelled.
QString askContactEmails(AppContext& ctx);

} // namespace vl
