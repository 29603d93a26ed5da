#pragma once

#include <httplib.h>

#include <atomic>
#include <string>

namespace vl::refservice {

class ScriptRegistry;
struct ServiceContext;

// The HTTP side: every POST /<script> goes to the registry; the reply lines go back joined with
// CR LF as text/plain. GET serves the agreement page ClientAgreement.htm and the files below the data
// folder's "http/" (store pictures, update/version.dat).
class HttpService final {
public:
    HttpService(const ScriptRegistry& scripts, ServiceContext& service, bool verbose);
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds the listening socket and returns its port (0 picks a free one). Throws on failure.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns false when serving failed.
    bool run();
    // May be called from any thread, also before run() has started.
    void stop();

private:
    httplib::Server m_server;
    std::atomic_bool m_stopRequested = false;
    std::atomic_bool m_finished = false;
};

} // namespace vl::refservice
