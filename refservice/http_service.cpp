#include "refservice/http_service.h"

#include "refservice/client_agreement.h"
#include "refservice/script_registry.h"
#include "refservice/service_context.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace vl::refservice {

namespace {

constexpr size_t kKeepAliveRequests = 1000;

std::string joinLines(const ReplyLines& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

// Far above any real form (a long activity log, a file list of thousands of scans), and still a
// bound on what one request may make the service hold.
constexpr size_t kMaxFormBodyBytes = size_t(64) * 1024 * 1024;

struct FormBodyRead {
    std::optional<std::string> body;  // empty when the body was refused
    int refusedStatus = 0;
    std::string refusedReason;
};

// Reads the body through the content reader: httplib's plain handlers refuse every form body over
// 8 KiB before the handler runs. What goes beyond the limit is read and dropped, so that the client
// gets to see the refusal instead of a connection closed while it sends.
FormBodyRead readFormBody(const httplib::ContentReader& reader)
{
    std::string body;
    bool overLimit = false;
    const bool complete = reader([&](const char* data, size_t length) {
        overLimit = overLimit || length > kMaxFormBodyBytes - body.size();
        if (!overLimit) body.append(data, length);
        return true;
    });
    if (overLimit)
        return {std::nullopt, 413, "request body over " + std::to_string(kMaxFormBodyBytes / (1024 * 1024)) + " MB"};
    if (!complete)
        return {std::nullopt, 400, "incomplete request body"};
    return {std::move(body), 0, {}};
}

// The scripts take form posts only. A missing type counts as a form (the clients have always sent
// one, but a form is what any other post to a script would be).
bool isFormPost(const httplib::Request& request)
{
    std::string type = request.get_header_value("Content-Type");
    type = type.substr(0, type.find(';'));
    for (char& c : type)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    return type.empty() || type == "application/x-www-form-urlencoded";
}

// A refused body is still read to its end (and dropped), so that the client sees the refusal; a
// multipart one through the multipart reader, which the plain one does not take.
void dropBody(const httplib::Request& request, const httplib::ContentReader& reader)
{
    if (request.is_multipart_form_data())
        reader([](const httplib::MultipartFormData&) { return true; }, [](const char*, size_t) { return true; });
    else
        reader([](const char*, size_t) { return true; });
}

} // namespace

HttpService::HttpService(const ScriptRegistry& scripts, ServiceContext& service, bool verbose)
{
    m_server.Post(R"(/([^/]+))", [&scripts, &service, verbose](const httplib::Request& request,
                                                                 httplib::Response& response,
                                                                 const httplib::ContentReader& reader) {
        const std::string script = request.matches[1];
        if (!isFormPost(request)) {
            dropBody(request, reader);
            const std::string type = request.get_header_value("Content-Type").substr(0, 100);
            std::cerr << "refservice: POST " << script << " refused: content type " << type << std::endl;
            response.status = 415;
            response.set_content(joinLines(errorReply("unsupported content type " + type +
                                                      ": a script takes application/x-www-form-urlencoded")),
                                 "text/plain");
            return;
        }
        const FormBodyRead read = readFormBody(reader);
        if (!read.body) {
            std::cerr << "refservice: POST " << script << " refused: " << read.refusedReason << std::endl;
            response.status = read.refusedStatus;
            response.set_content(joinLines(errorReply(read.refusedReason)), "text/plain");
            return;
        }
        const ScriptRegistry::Outcome outcome = scripts.dispatch(script, *read.body, service);
        if (verbose)  // never the body: it carries passwords
            std::cerr << "refservice: POST " << script << " -> " << outcome.httpStatus << ' '
                      << (outcome.lines.empty() ? std::string() : outcome.lines.front()) << std::endl;
        response.status = outcome.httpStatus;
        response.set_content(joinLines(outcome.lines), "text/plain");
    });
    // The page the agreement dialog shows.
    m_server.Get("/ClientAgreement.htm", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(clientAgreementPage(), "text/html; charset=utf-8");
    });
    // Clients that fetch many files (the store's pictures) keep their connections for the next one.
    m_server.set_keep_alive_max_count(kKeepAliveRequests);
    // Plain files (store pictures, update/version.dat); httplib refuses paths that leave the folder.
    std::filesystem::create_directories(service.folder.httpRoot());
    if (!m_server.set_mount_point("/", service.folder.httpRoot().string()))
        throw std::runtime_error("cannot serve the files of " + service.folder.httpRoot().string());
}

int HttpService::bind(const std::string& host, int port)
{
    const bool bound = port == 0 ? (port = m_server.bind_to_any_port(host)) > 0 : m_server.bind_to_port(host, port);
    if (!bound)
        throw std::runtime_error("cannot listen for HTTP on " + host + ":" + std::to_string(port));
    return port;
}

bool HttpService::run()
{
    const bool ok = m_stopRequested || m_server.listen_after_bind();
    m_finished = true;
    return ok;
}

void HttpService::stop()
{
    m_stopRequested = true;
    // stop() of the server does nothing until it runs; wait for that (or for run() to have given up).
    while (!m_server.is_running() && !m_finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_server.stop();
}

} // namespace vl::refservice
