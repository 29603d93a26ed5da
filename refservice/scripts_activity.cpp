// The scripts through which clients report on themselves: single events, the event journal, the
// activity log, bug reports.

#include "refservice/form_fields.h"
#include "refservice/journal.h"
#include "refservice/path_rules.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"

namespace vl::refservice {

namespace {

// Stores one event under the mark "single". The text is parsed as a whole journal, and none or
// several events are refused before anything is stored.
ReplyLines uploadSingleEvent(const ScriptCall& call)
{
    const JournalParse parse = parseJournal(call.fields.require("log_as_str"));
    if (!parse.ok())
        return errorReply("malformed event: " + parse.error);
    if (parse.events.size() != 1)
        return errorReply("expected exactly one event, got " + std::to_string(parse.events.size()));
    call.service.activity.addEvents(call.account().uid, parse.events, "single");
    return {"success"};
}

// Reads the same format as uploadSingleEvent, but without a check on the number of events, and
// stores them under the mark "journal".
ReplyLines uploadEvents(const ScriptCall& call)
{
    const JournalParse parse = parseJournal(call.fields.require("log_as_str"));
    if (!parse.ok())
        return errorReply("malformed journal: " + parse.error);
    call.service.activity.addEvents(call.account().uid, parse.events, "journal");
    return {"success"};
}

// The log text is handed on as sent: unlike the two event scripts, nothing here parses it or
// refuses its content.
ReplyLines uploadLog(const ScriptCall& call)
{
    call.service.activity.addLog(call.account().uid, call.fields.require("log_as_str"));
    return {"success"};
}

// The two files went by FTP into the account's "BugReports" folder: plain names only.
ReplyLines uploadBugReport(const ScriptCall& call)
{
    const BugReport report{call.fields.require("title"), call.fields.require("desc_file"),
                           call.fields.require("screenshot_file")};
    if (!isSafeName(report.descriptionFile))
        return errorReply("field desc_file is not a file name");
    // An empty name passes, for a report without a screenshot; desc_file has no such exception.
    // Both names are checked before the store is touched, so a refused report leaves nothing
    // behind.
    if (!report.screenshotFile.empty() && !isSafeName(report.screenshotFile))
        return errorReply("field screenshot_file is not a file name");
    call.service.activity.addBugReport(call.account().uid, report);
    return {"success"};
}

} // namespace

// The functions read call.account(), which dereferences the caller pointer. Identity::Account
// makes dispatch() fill that pointer first; with Identity::OwnCheck it would be null.
void addActivityScripts(ScriptRegistry& registry)
{
    registry.add("upload_user_single_event.php", Identity::Account, uploadSingleEvent);
    registry.add("upload_user_events2.php", Identity::Account, uploadEvents);
    registry.add("upload_user_log2.php", Identity::Account, uploadLog);
    registry.add("upload_bug_report.php", Identity::Account, uploadBugReport);
}

} // namespace vl::refservice
