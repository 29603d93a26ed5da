#include "refservice/admin_commands.h"

#include "refservice/account_store.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/fault_switch.h"
#include "refservice/ftp_accounts_file.h"
#include "refservice/service_database.h"

#include <iostream>

namespace vl::refservice {

int runInit(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data"});
    const DataFolder folder = dataFolderOf(options);
    folder.create();
    auto db = openServiceDatabase(folder, Database::Open::CreateIfMissing);
    publishFtpAccounts(folder, AccountStore(*db).all());
    std::cout << "initialised " << folder.root().string() << std::endl;
    return 0;
}

int runAddAccount(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "user", "password", "ftp-user", "ftp-password", "ftp-dir", "mail-server",
                                     "mail-user", "mail-password", "notify"});
    const DataFolder folder = dataFolderOf(options);
    NewAccount account;
    account.user = options.required("user");
    account.password = options.required("password");
    account.ftpUser = options.required("ftp-user");
    account.ftpPassword = options.required("ftp-password");
    account.ftpDir = options.valueOr("ftp-dir", account.ftpUser);
    account.mailServer = options.valueOr("mail-server", "");
    account.mailUser = options.valueOr("mail-user", "");
    account.mailPassword = options.valueOr("mail-password", "");
    account.notifyAddresses = options.all("notify");

    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    AccountStore accounts(*db);
    const std::int64_t uid = accounts.add(account);
    publishFtpAccounts(folder, accounts.all());
    std::cout << uid << std::endl;
    return 0;
}

int runFault(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "script", "mode"});
    const DataFolder folder = dataFolderOf(options);
    if (!folder.exists())
        throw std::runtime_error("no reference service data in " + folder.root().string() + " (run init first)");
    const std::string script = options.required("script");
    const std::string mode = options.valueOr("mode", "");
    try {
        writeFault(folder.faultsFile(), script, mode);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    std::cout << script << ": " << (mode.empty() ? "no fault" : mode) << std::endl;
    return 0;
}

} // namespace vl::refservice
