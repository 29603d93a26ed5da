/*
 * Carries out three administration commands: setting up the data folder, adding an account and
 * setting a fault for a script. Each one parses its options, finds the data folder and does its
 * work before printing a result. Init and add-account both finish by publishing the FTP accounts
 * from the full list in the database, so that the published accounts follow the stored ones.
 * Passwords may come from options or from a password file, and the helpers here merge the two
 * sources.
 */
#include "refservice/admin_commands.h"

#include "refservice/account_store.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/fault_switch.h"
#include "refservice/ftp_accounts_file.h"
#include "refservice/service_database.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>

namespace vl::refservice {

namespace {

// These are both the names accepted in the password file and the option names without their
// dashes; passwordOf looks up both sources with the same name.
constexpr const char* kPasswordNames[] = {"password", "ftp-password", "mail-password"};

// "--password-file PATH" ("-": standard input): one "name=value" line per password, so that the
// passwords need not show in the process list as arguments do.
std::map<std::string, std::string> readPasswordFile(const std::string& path)
{
    // Stays unopened when the path is "-", because the reading then goes through std::cin.
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file) throw UsageError("cannot read the password file " + path);
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::map<std::string, std::string> passwords;
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a CRLF file on the line, where it would become
        // part of the password.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // The split is at the first '=', so "password=a=b" gives the password "a=b". Without any
        // '=' the whole line becomes the name, and the npos test below refuses it.
        const size_t equals = line.find('=');
        const std::string name = line.substr(0, equals);
        if (equals == std::string::npos || std::find(std::begin(kPasswordNames), std::end(kPasswordNames), name) ==
                                                std::end(kPasswordNames))
            throw UsageError("the password file may only hold password=, ftp-password= and mail-password= lines");
        // emplace does not overwrite, so a repeated name is reported instead of one of its values
        // silently winning.
        if (!passwords.emplace(name, line.substr(equals + 1)).second)
            throw UsageError("the password file names " + name + " twice");
    }
    return passwords;
}

// A password from the file or from its option (kept for the demo's well-known account), not both.
std::optional<std::string> passwordOf(const CommandLine& options, const std::map<std::string, std::string>& file,
                                      const std::string& name)
{
    const auto inFile = file.find(name);
    const std::optional<std::string> option = options.value(name);
    if (inFile != file.end() && option)
        throw UsageError(name + " is given both as --" + name + " and in the password file");
    return inFile != file.end() ? std::optional<std::string>(inFile->second) : option;
}

// An empty value, as from a bare "password=" line, counts as given here; newAccountProblem refuses
// it later when the account is added.
std::string requiredPassword(const CommandLine& options, const std::map<std::string, std::string>& file,
                             const std::string& name)
{
    const std::optional<std::string> value = passwordOf(options, file, name);
    if (!value) throw UsageError("missing --" + name + " (or a " + name + "= line in --password-file)");
    return *value;
}

} // namespace

int runInit(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data"});
    const DataFolder folder = dataFolderOf(options);
    // The folder has to exist before the database can be created inside it.
    folder.create();
    auto db = openServiceDatabase(folder, Database::Open::CreateIfMissing);
    // The list comes from the database instead of being assumed empty, so running init again over
    // existing data publishes the accounts already there.
    publishFtpAccounts(folder, AccountStore(*db).all());
    std::cout << "initialised " << folder.root().string() << std::endl;
    return 0;
}

int runAddAccount(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "user", "password", "ftp-user", "ftp-password", "ftp-dir", "mail-server",
                                     "mail-user", "mail-password", "notify", "password-file"});
    const DataFolder folder = dataFolderOf(options);
    const std::map<std::string, std::string> passwords =
        options.value("password-file") ? readPasswordFile(*options.value("password-file"))
                                       : std::map<std::string, std::string>();
    NewAccount account;
    account.user = options.required("user");
    account.password = requiredPassword(options, passwords, "password");
    account.ftpUser = options.required("ftp-user");
    account.ftpPassword = requiredPassword(options, passwords, "ftp-password");
    // Without --ftp-dir the folder takes the FTP user's name: --ftp-user chapel puts the account's
    // files in "chapel" inside its own FTP space.
    account.ftpDir = options.valueOr("ftp-dir", account.ftpUser);
    account.mailServer = options.valueOr("mail-server", "");
    account.mailUser = options.valueOr("mail-user", "");
    // The mail password is optional, unlike the other two, so a missing one becomes an empty
    // string.
    account.mailPassword = passwordOf(options, passwords, "mail-password").value_or("");
    account.notifyAddresses = options.all("notify");

    // Opened only after the options have been read, so a usage error leaves the database alone.
    // ExistingOnly makes init a necessary first step.
    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    AccountStore accounts(*db);
    const std::int64_t uid = accounts.add(account);
    // Follows the add, so that the list read back includes the new account; if add throws, nothing
    // is published.
    publishFtpAccounts(folder, accounts.all());
    std::cout << uid << std::endl;
    return 0;
}

int runFault(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "script", "mode"});
    const DataFolder folder = dataFolderOf(options);
    // No database is opened here to reveal a missing setup, so the folder is checked directly.
    if (!folder.exists())
        throw std::runtime_error("no reference service data in " + folder.root().string() + " (run init first)");
    const std::string script = options.required("script");
    // Leaving out --mode gives an empty mode, which is reported below as "no fault".
    const std::string mode = options.valueOr("mode", "");
    try {
        writeFault(folder.faultsFile(), script, mode);
    } catch (const std::invalid_argument& e) {
        // A script or mode that writeFault rejects came from the command line, so it is passed on
        // as a usage error with the same message.
        throw UsageError(e.what());
    }
    std::cout << script << ": " << (mode.empty() ? "no fault" : mode) << std::endl;
    return 0;
}

} // namespace vl::refservice
