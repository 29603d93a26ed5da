#pragma once

#include <QString>

#include <functional>

namespace vl {

struct AppContext;
class PageHost;
class TfBugReport;
class TfMain;

// What the bug report is prefilled with after an error: the first 50 characters of the message as
// the issue; the message, "In form : <caption>" and "Active Control : <name>" as the description
// (an empty line where there is no active form or control).
struct PrefilledReport {
    QString issue;
    QString description;
};
PrefilledReport prefilledReport(const QString& message, const QString& formCaption, const QString& controlName);

// OK of the bug report: the description into "Temp/bug_<stamp>.txt" (CR LF lines), the report and,
// when it exists, the screen capture uploaded into the account's "BugReports" folder, then the
// service told about what arrived there (only while logged in; not at all when the report did not
// arrive). Nothing more is shown than the transfer window's own messages.
void sendBugReport(AppContext& ctx, const TfBugReport& report);

// The application-wide handler of every error that an operation does not handle itself.
class ErrorCapture final {
public:
    ErrorCapture(AppContext& ctx, PageHost& host) : m_ctx(ctx), m_host(host) {}
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // A damaged theme picture is deleted, the screen captured, the message shown and logged, and the
    // bug report opened prefilled. An error raised while a report is open is shown and logged only.
    // The capture is deleted once the report is closed, sent or not.
    void ApplicationEvents1Exception(const QString& message);
    // The handler's log entry. It never raises: a log that cannot be written is said once on stderr
    // and the program goes on.
    void logError(const QString& message);

private:
    void deleteDamagedThemePicture(const QString& message, const QString& controlName);

    AppContext& m_ctx;
    PageHost& m_host;
    bool m_reportOpen = false;
    bool m_logFailureReported = false;
};

// Lets "Support Us" of the settings dialog send its reports and returns the handler that the
// application's uncaught errors go to: the error capture of the main window while it exists.
std::function<void(const QString& message)> installErrorCapture(AppContext& ctx, TfMain& main);

} // namespace vl
