// vellora-refservice: a local stand-in for the maker's service (its HTTP scripts and the accounts'
// FTP space), for the tests and the demo. Not part of the product.

#include "refservice/admin_commands.h"
#include "refservice/command_line.h"
#include "refservice/serve_command.h"

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(usage: vellora-refservice COMMAND [OPTIONS]

A local reference service for the tests and the demo: the HTTP scripts and the accounts' FTP space.

commands:
  init --data DIR
      Create the data folder and its database (safe to run again; upgrades the schema).

  add-account --data DIR --user U --password P --ftp-user FU --ftp-password FP
              [--ftp-dir D] [--mail-server S --mail-user MU --mail-password MP]
              [--notify ADDRESS]...
      Create an account and print its uid. The FTP space of the account is DIR/ftp/FU/; the
      folder D (default: FU) is created in it. --notify may be given several times.

  serve --data DIR [--http-port N] [--ftp-port M] [--host 127.0.0.1] [--ftp-script PATH] [--verbose]
      Serve the scripts over HTTP (POST /<script>) and the FTP space (ftp_server.py with
      /usr/bin/python3). Port 0 (the default) picks a free port. Prints one line
      "listening http=PORT ftp=PORT" when both listen. Stops on SIGTERM or SIGINT.

  seed-demo --data DIR
      Create the demo account (user "demo", password "demo", FTP user "demo", FTP password
      "demo-ftp", FTP folder "demo") with its funeral home, and print it.

  show --data DIR --user U
      Print the account, its funeral home, its events and its uploaded logs.

  help, --help, -h
      Print this text.
)";

using Command = std::function<int(const std::vector<std::string>&)>;

} // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, Command> commands{
        {"init", vl::refservice::runInit},         {"add-account", vl::refservice::runAddAccount},
        {"serve", vl::refservice::runServe},       {"seed-demo", vl::refservice::runSeedDemo},
        {"show", vl::refservice::runShow},
    };

    const std::string name = argc > 1 ? argv[1] : "";
    if (name == "help" || name == "--help" || name == "-h") {
        std::cout << kUsage;
        return 0;
    }
    const auto command = commands.find(name);
    if (command == commands.end()) {
        std::cerr << (name.empty() ? "no command given" : "unknown command '" + name + "'") << "\n\n" << kUsage;
        return 2;
    }

    try {
        return command->second(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const vl::refservice::UsageError& e) {
        std::cerr << "vellora-refservice " << name << ": " << e.what() << " (see --help)" << std::endl;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "vellora-refservice " << name << ": " << e.what() << std::endl;
        return 1;
    }
}
