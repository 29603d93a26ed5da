#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vl::refservice {

struct Account;
class FormFields;
struct ServiceContext;

// Reply lines; the HTTP layer joins them with CR LF.
using ReplyLines = std::vector<std::string>;

// A refused request: "error" and the reason, so that line 0 is never "success".
ReplyLines errorReply(std::string reason);

struct ScriptCall {
    const FormFields& fields;
    const Account* caller;  // set for scripts registered with Identity::Account
    ServiceContext& service;

    const Account& account() const { return *caller; }
};

using ScriptFunction = std::function<ReplyLines(const ScriptCall&)>;

enum class Identity {
    Account,  // the dispatcher checks "uid" and "p" first and refuses a mismatch
    OwnCheck, // the script reads the identity itself (the login scripts)
};

// The service's scripts by name. Adding a script is one function and one add().
class ScriptRegistry final {
public:
    struct Outcome {
        int httpStatus = 200;
        ReplyLines lines;
    };

    void add(std::string name, Identity identity, ScriptFunction run);

    // Runs one post: 404 for an unknown script. A script for an account first checks "uid" and "p" (an
    // error reply for a malformed body, a missing or ill-formed field, or an account that does not
    // match). Then the request is recorded, a fault set for the script is shown, and then comes the
    // script's reply (or an error reply as above).
    Outcome dispatch(std::string_view script, std::string_view body, ServiceContext& service) const;

private:
    struct Entry {
        Identity identity;
        ScriptFunction run;
    };
    std::map<std::string, Entry, std::less<>> m_scripts;
};

} // namespace vl::refservice
