// The account scripts: the full login and the funeral home's details.

#include "refservice/form_fields.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"

namespace vl::refservice {

namespace {

// "success", then 1 and one 9-line record per notification address: the account's eight values
// repeated, then the address. Wrong user or password: "success" and 0. An account without any
// notification address still gets one record, with an empty address line, so that the client
// learns its uid and FTP space (a reply that ends after the eight values would be cut short).
ReplyLines getUserData(const ScriptCall& call)
{
    const std::optional<Account> account =
        call.service.accounts.login(call.fields.require("u"), call.fields.require("p"));
    if (!account)
        return {"success", "0"};

    ReplyLines reply{"success", "1"};
    const std::vector<std::string> noAddress{std::string()};
    for (const std::string& address : account->notifyAddresses.empty() ? noAddress : account->notifyAddresses) {
        reply.insert(reply.end(), {std::to_string(account->uid), call.service.ftpAddress, account->ftpUser,
                                   account->ftpPassword, account->ftpDir, account->mailServer, account->mailUser,
                                   account->mailPassword, address});
    }
    return reply;
}

ReplyLines saveUserData(const ScriptCall& call)
{
    const FormFields& f = call.fields;
    call.service.funeralHomes.save(call.account().uid,
                                   FuneralHome{f.require("name_of_funeral"), f.require("contact_name"),
                                               f.require("email"), f.require("phone"), f.require("address"),
                                               f.require("state"), f.require("city"), f.require("zip")});
    return {"success"};
}

} // namespace

void addAccountScripts(ScriptRegistry& registry)
{
    registry.add("get_user_data2.php", Identity::OwnCheck, getUserData);
    registry.add("save_user_data2.php", Identity::Account, saveUserData);
}

} // namespace vl::refservice
