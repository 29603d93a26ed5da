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

// Printed to standard output for help and to standard error when the command is missing or
// unknown. Being a raw string, it is shown exactly as typed here, indentation and quotes included,
// and it ends at the first closing parenthesis followed by a double quote, so that pair must not
// appear in the text. Nothing ties the options and defaults named here to the code of the
// commands: a change there has to be repeated here by hand.
constexpr const char* kUsage = R"(usage: vellora-refservice COMMAND [OPTIONS]

A local reference service for the tests and the demo: the HTTP scripts and the accounts' FTP space.

commands:
  init --data DIR
      Create the data folder and its database (safe to run again; upgrades the schema).

  add-account --data DIR --user U --password-file FILE --ftp-user FU
              [--ftp-dir D] [--mail-server S --mail-user MU] [--notify ADDRESS]...
      Create an account and print its uid. The FTP space of the account is DIR/ftp/FU/; the
      folder D (default: FU) is created in it. --notify may be given several times.
      FILE ("-" for standard input) holds the passwords, one line each: "password=P",
      "ftp-password=FP" and optionally "mail-password=MP". Arguments show in the process list,
      so give them there only for throw-away accounts: --password P, --ftp-password FP and
      --mail-password MP still work in place of the lines.

  serve --data DIR [--http-port N] [--ftp-port M] [--host 127.0.0.1] [--ftp-script PATH] [--verbose]
      Serve the scripts over HTTP (POST /<script>) and the FTP space (ftp_server.py with
      /usr/bin/python3). Port 0 (the default) picks a free port. Prints one line
      "listening http=PORT ftp=PORT" when both listen. Stops on SIGTERM or SIGINT.
      Also serves GET /ClientAgreement.htm and the files below DIR/http (store pictures,
      update/version.dat). Every request that passes the identity check is recorded in
      DIR/requests.log (the password masked, names and values cut after 1024 bytes, at most 64
      fields); at 8 MiB the record is moved aside to requests.log.1. A post that is no form
      (application/x-www-form-urlencoded) is refused with 415.

  seed-demo --data DIR [--version MAJOR.MINOR]
      Create the demo: the demo account (user "demo", password "demo", FTP user "demo", FTP
      password "demo-ftp", FTP folder "demo") with its funeral home and one submitted project;
      the theme catalogue with its preview files in every account's FTP space; the store's items
      with pictures and shipping rules; the update files (version 3.21 unless --version says
      otherwise). Safe to run again. Prints the account, the project and the update public key.

  seed-store --data DIR [--items N] [--picture-bytes B]
      Replace the store's catalogue with N items (default 200), each with a grainy JPEG picture of
      about B bytes (default 1000000) and one shipping rule, for load tests.

  complete --data DIR --user U --project ID [--dvd-size BYTES] [--dvd-last]
      Mark a submitted project as produced: put a DVD file (Tribute_DVD.iso, an ISO 9660 image of
      the project's pictures and a stand-in video, 256 KiB unless --dvd-size says otherwise) and
      an artwork file (Case_Cover.jpg) into the project's
      Completed_Tribute folder in the account's FTP space and make both wait for download, the
      DVD file first (with --dvd-last after the artwork, so the agent's balloon offers to burn).

  publish-update --data DIR [--version MAJOR.MINOR] [--file PATH]
      Publish an update: update/version.dat over HTTP (default 3.22) and the updater file
      VelloraUpdate.bin (PATH, or a harmless demo script) with its Ed25519 signature
      VelloraUpdate.bin.sig (64 raw bytes, over "Vellora update MAJOR.MINOR\n" and the file) in
      the FTP account "vlupdate" (password "vlupdate").
      The signing key is made on first use and kept in DIR; prints the public key in base64.

  show --data DIR --user U
      Print the account, its funeral home, events, logs, bug reports, projects with their files,
      themes and completed files, downloads, orders and mails.

  fault --data DIR --script NAME [--mode MODE]
      Make a script of the running service fail for tests: MODE "http500" (HTTP status 500),
      "notsuccess" (an "error" reply), "delay:<ms>" (answer after a pause, at most 60000 ms); no
      MODE (or an empty one) clears the fault. The service reads the switch before each request.

  help, --help, -h
      Print this text.
)";

using Command = std::function<int(const std::vector<std::string>&)>;

} // namespace

// Looks the first argument up in a table and hands the remaining ones to the function found. The
// exit status is 0 for help, 2 for a wrong call (no command, an unknown one or a UsageError), 1
// for another exception derived from std::exception, and otherwise whatever the command returns.
int main(int argc, char** argv)
{
    // A new command needs an entry here and a paragraph in kUsage. The help words are missing from
    // the table because they are answered before the lookup.
    const std::map<std::string, Command> commands{
        {"init", vl::refservice::runInit},         {"add-account", vl::refservice::runAddAccount},
        {"serve", vl::refservice::runServe},       {"seed-demo", vl::refservice::runSeedDemo},
        {"show", vl::refservice::runShow},         {"fault", vl::refservice::runFault},
        {"complete", vl::refservice::runComplete}, {"publish-update", vl::refservice::runPublishUpdate},
        {"seed-store", vl::refservice::runSeedStore},
    };

    // With no arguments argv[1] is a null pointer, from which a std::string must not be built,
    // hence the test of argc. An empty first argument is then treated like none at all.
    const std::string name = argc > 1 ? argv[1] : "";
    // Arguments after a help word are ignored.
    if (name == "help" || name == "--help" || name == "-h") {
        std::cout << kUsage;
        return 0;
    }
    const auto command = commands.find(name);
    // The empty name is not a key of the table, so a call without a command ends up here too.
    if (command == commands.end()) {
        // Goes to standard error, so a script that reads standard output gets nothing from a wrong
        // call.
        std::cerr << (name.empty() ? "no command given" : "unknown command '" + name + "'") << "\n\n" << kUsage;
        return 2;
    }

    try {
        // argv + 2 stays within the array because a name found in the table means argc is at least
        // 2. "fault --data D --script S" has argc 6 and passes four strings; a bare "init" has
        // argc 2 and passes an empty vector.
        return command->second(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const vl::refservice::UsageError& e) {
        // Handlers are tried in order, so this one stands before the general one to keep its own
        // exit status and the hint at --help.
        std::cerr << "vellora-refservice " << name << ": " << e.what() << " (see --help)" << std::endl;
        return 2;
    } catch (const std::exception& e) {
        // Failures while the command runs, such as a std::system_error from writing a file, get
        // status 1, which tells them apart from a wrong call.
        std::cerr << "vellora-refservice " << name << ": " << e.what() << std::endl;
        return 1;
    }
}
