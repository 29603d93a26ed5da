/*
 * Runs the service until a signal or a failure ends it. The main thread starts the FTP server
 * process, binds the HTTP port and serves, while a second thread waits for signals and stops the
 * HTTP server. The order of the start-up steps matters, since later ones use the ports found by
 * earlier ones. The exit code tells a requested stop from a failure.
 */
#include "refservice/serve_command.h"

#include "refservice/account_store.h"
#include "refservice/command_line.h"
#include "refservice/data_folder.h"
#include "refservice/ftp_accounts_file.h"
#include "refservice/ftp_server_process.h"
#include "refservice/http_service.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"
#include "refservice/service_database.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <thread>

namespace vl::refservice {

namespace {

#ifndef VL_REFSERVICE_FTP_SCRIPT
#error "VL_REFSERVICE_FTP_SCRIPT must name refservice/ftp_server.py"
#endif

// Used both for blocking and for sigwait(), which needs its signals blocked; one function keeps
// the two sets equal.
sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGCHLD);
    return set;
}

// Waits on one thread for the signals that end the service. They are blocked in every thread
// (blocked before any thread starts), so they arrive here and nowhere else.
void watchSignals(HttpService& http, FtpServerProcess& ftp, std::atomic_bool& ftpFailed)
{
    const sigset_t set = watchedSignals();
    while (true) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        if (signal == SIGCHLD) {
            // SIGCHLD alone does not prove that the FTP server is gone, as it can also report a
            // stopped child.
            if (!ftp.hasEnded())
                continue;
            std::cerr << "refservice: the FTP server ended; stopping" << std::endl;
            // Set before the stop, so that runServe finds it after the join and returns 1.
            ftpFailed = true;
        }
        http.stop();
        return;
    }
}

} // namespace

int runServe(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "http-port", "ftp-port", "host", "ftp-script"}, {"verbose"});
    const DataFolder folder(options.required("data"));
    const std::string host = options.valueOr("host", "127.0.0.1");
    const int httpPort = options.port("http-port", 0);
    const int ftpPortWanted = options.port("ftp-port", 0);
    const bool verbose = options.flag("verbose");

    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    publishFtpAccounts(folder, AccountStore(*db).all());

    const sigset_t signals = watchedSignals();
    // New threads inherit this mask, so it must be set before any starts. Being blocked already, a
    // SIGCHLD from an FTP server that dies early stays pending until the watcher waits.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    FtpServerProcess ftp;
    const int ftpPort = ftp.start({options.valueOr("ftp-script", VL_REFSERVICE_FTP_SCRIPT), folder.ftpAccountsFile(),
                                   host, ftpPortWanted, verbose});

    // Uses the port that start() returned, not the wanted one, which is 0 by default.
    ServiceContext service(*db, folder, host + ":" + std::to_string(ftpPort));
    const ScriptRegistry scripts = serviceScripts();
    HttpService http(scripts, service, verbose);
    const int port = http.bind(host, httpPort);
    // The port is known only after bind(), and the address must be in place before run() lets
    // getItems use it.
    service.httpAddress = "http://" + host + ":" + std::to_string(port) + "/";

    std::atomic_bool ftpFailed = false;
    std::thread watcher(watchSignals, std::ref(http), std::ref(ftp), std::ref(ftpFailed));

    std::cout << "listening http=" << port << " ftp=" << ftpPort << std::endl;
    const bool served = http.run();

    // Wakes the watcher when serving ended by itself; harmless when it has returned already.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    // After the join, so the watcher cannot take this intended end for a failure.
    ftp.stop();
    if (!served)
        std::cerr << "refservice: the HTTP server failed" << std::endl;
    return served && !ftpFailed ? 0 : 1;
}

} // namespace vl::refservice
