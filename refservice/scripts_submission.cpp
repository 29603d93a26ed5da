// What a submission sends besides the project: the agreement text and the notification mail.

#include "refservice/client_agreement.h"
#include "refservice/form_fields.h"
#include "refservice/path_rules.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"

namespace vl::refservice {

namespace {

// The client takes every line as agreement text, so there is no "success" line.
ReplyLines getClientAgreement(const ScriptCall&)
{
    return clientAgreementLines();
}

// A header value: a line break would let the request write headers of its own.
const std::string& requireHeader(const FormFields& fields, std::string_view name)
{
    const std::string& text = fields.require(name);
    if (!isSingleLine(text))
        throw FieldError("field " + std::string(name) + " holds a line break");
    return text;
}

ReplyLines sendMail(const ScriptCall& call)
{
    const FormFields& f = call.fields;
    const Mail mail{requireHeader(f, "to"), requireHeader(f, "subject"), requireHeader(f, "from"),
                    requireHeader(f, "replyto"), f.require("mail_content")};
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
