#include "refservice/http_service.h"

#include "refservice/client_agreement.h"
#include "refservice/script_registry.h"
#include "refservice/service_context.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace vl::refservice {

namespace {

constexpr size_t kKeepAliveRequests = 1000;
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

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

} // namespace

HttpService::HttpService(const ScriptRegistry& scripts, ServiceContext& service, bool verbose)
{
    // The content-reader form: the plain one refuses form bodies over 8 KiB, which a project's file
    // list or an activity log easily exceeds.
    m_server.Post(R"(/([^/]+))", [&scripts, &service, verbose](const httplib::Request& request,
                                                                 httplib::Response& response,
                                                                 const httplib::ContentReader& readContent) {
        std::string body;
        const bool read = readContent([&body](const char* data, size_t length) {
            if (body.size() + length > kMaxBodyBytes) return false;
            body.append(data, length);
            return true;
        });
        if (!read) {
            response.status = 413;
            return;
        }
        const std::string script = request.matches[1];
        const ScriptRegistry::Outcome outcome = scripts.dispatch(script, body, service);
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
