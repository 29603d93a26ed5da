#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vl::test {

struct ScriptReply {
    int status = 0;  // 0: no HTTP answer at all
    std::string contentType;
    std::vector<std::string> lines;  // the body split at CR LF
};

// Posts a form body to http://127.0.0.1:<port>/<script> as the product's client does.
ScriptReply postScript(int port, const std::string& script, const std::string& body);

// A body in the client's form: "&name=value" per field, values percent-encoded (letters and digits
// as they are, blank as "+", every other byte as %XX).
std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace vl::test
