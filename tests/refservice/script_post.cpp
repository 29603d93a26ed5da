/*
 * Posts a form body to a server on this machine and cuts the answer into lines; a second function
 * builds such bodies from name and value pairs. The body is sent exactly as given, so tests can
 * also pass a hand-written or broken one.
 */
#include "script_post.h"

#include <httplib.h>

#include <cctype>
#include <cstdio>

namespace vl::test {

ScriptReply postScript(int port, const std::string& script, const std::string& body)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    const httplib::Result result = client.Post("/" + script, body, "application/x-www-form-urlencoded");
    ScriptReply reply;
    if (!result)
        return reply;
    reply.status = result->status;
    reply.contentType = result->get_header_value("Content-Type");
    const std::string& text = result->body;
    // A closing CR LF leaves a last empty line: "a\r\nb\r\n" gives "a", "b" and "". An empty body
    // gives one empty line.
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        reply.lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return reply;
}

std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        body += '&' + name + '=';
        // The byte is unsigned because std::isalnum takes no negative character value, and a
        // signed 0xC3 would widen to FFFFFFC3 instead of C3.
        for (const unsigned char c : value) {
            if (std::isalnum(c)) {
                body += static_cast<char>(c);
            } else if (c == ' ') {
                body += '+';
            } else {
                char escape[4];
                std::snprintf(escape, sizeof escape, "%%%02X", c);
                body += escape;
            }
        }
    }
    return body;
}

} // namespace vl::test
