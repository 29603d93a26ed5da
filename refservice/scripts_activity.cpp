// The scripts through which clients report on themselves: single events, the event journal, the
// activity log.

#include "refservice/form_fields.h"
#include "refservice/journal.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"

namespace vl::refservice {

namespace {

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

ReplyLines uploadEvents(const ScriptCall& call)
{
    const JournalParse parse = parseJournal(call.fields.require("log_as_str"));
    if (!parse.ok())
        return errorReply("malformed journal: " + parse.error);
    call.service.activity.addEvents(call.account().uid, parse.events, "journal");
    return {"success"};
}

ReplyLines uploadLog(const ScriptCall& call)
{
    call.service.activity.addLog(call.account().uid, call.fields.require("log_as_str"));
    return {"success"};
}

} // namespace

void addActivityScripts(ScriptRegistry& registry)
{
    registry.add("upload_user_single_event.php", Identity::Account, uploadSingleEvent);
    registry.add("upload_user_events2.php", Identity::Account, uploadEvents);
    registry.add("upload_user_log2.php", Identity::Account, uploadLog);
}

} // namespace vl::refservice
