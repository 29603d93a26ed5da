#include "refservice/script_registry.h"

#include "refservice/account.h"
#include "refservice/form_fields.h"
#include "refservice/service_context.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace vl::refservice {

ReplyLines errorReply(std::string reason)
{
    return {"error", std::move(reason)};
}

namespace {

// A fault of the service itself (database, memory): the client sees an HTTP failure.
ScriptRegistry::Outcome internalError(std::string_view script, const std::exception& e)
{
    std::cerr << "refservice: " << script << ": " << e.what() << std::endl;
    return {500, errorReply("internal error")};
}

} // namespace

void ScriptRegistry::add(std::string name, Identity identity, ScriptFunction run)
{
    m_scripts.insert_or_assign(std::move(name), Entry{identity, std::move(run)});
}

ScriptRegistry::Outcome ScriptRegistry::dispatch(std::string_view script, std::string_view body,
                                                 ServiceContext& service) const
{
    const auto it = m_scripts.find(script);
    if (it == m_scripts.end())
        return {404, {"unknown script"}};

    const FormParse form = parseForm(body);
    // Only what passes the identity check is recorded: a request without an account cannot fill the
    // service's disk.
    std::optional<Account> caller;
    if (it->second.identity == Identity::Account) {
        if (!form.ok())
            return {200, errorReply("malformed body: " + form.error)};
        try {
            const std::lock_guard guard(service.lock);
            caller = service.accounts.verify(form.fields.requireInteger("uid"), form.fields.require("p"));
        } catch (const FieldError& e) {
            return {200, errorReply(e.what())};
        } catch (const std::exception& e) {
            return internalError(script, e);
        }
        if (!caller)
            return {200, errorReply("invalid account")};
    }
    try {
        service.requests.add(script, form.fields.inOrder());
    } catch (const std::exception& e) {  // a test aid: serving goes on without it
        std::cerr << "refservice: cannot record the request: " << e.what() << std::endl;
    }

    // A fault set by a test comes before the script: the request changes nothing.
    const Fault fault = service.faults.forScript(script);
    if (fault.kind == Fault::Kind::HttpError)
        return {500, errorReply("fault set for this script")};
    if (fault.kind == Fault::Kind::NotSuccess)
        return {200, errorReply("fault set for this script")};
    if (fault.kind == Fault::Kind::Delay)  // before the lock: other requests go on meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));

    if (!form.ok())
        return {200, errorReply("malformed body: " + form.error)};

    const std::lock_guard guard(service.lock);
    try {
        return {200, it->second.run(ScriptCall{form.fields, caller ? &*caller : nullptr, service})};
    } catch (const FieldError& e) {
        return {200, errorReply(e.what())};
    } catch (const std::exception& e) {
        return internalError(script, e);
    }
}

} // namespace vl::refservice
