// What a submission sends besides the project: the agreement text and the notification mail.

#include "refservice/client_agreement.h"
#include "refservice/form_fields.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"

namespace vl::refservice {

namespace {

// The client takes every line as agreement text, so there is no "success" line.
ReplyLines getClientAgreement(const ScriptCall&)
{
    return clientAgreementLines();
}

// The header values are single lines: a line break would let the request write headers of its own.
ReplyLines sendMail(const ScriptCall& call)
{
    const FormFields& f = call.fields;
    const Mail mail{f.requireSingleLine("to"), f.requireSingleLine("subject"), f.requireSingleLine("from"),
                    f.requireSingleLine("replyto"), f.require("mail_content")};
    call.service.outbox.add(call.account().uid, mail);
    return {"success"};
}

} // namespace

void addSubmissionScripts(ScriptRegistry& registry)
{
    registry.add("ClientAgreement.php", Identity::Account, getClientAgreement);
    registry.add("send_mail4.php", Identity::Account, sendMail);
}

} // namespace vl::refservice
